// What a plan keeps, worked out apart from the program for the page's tests: over
// all 1000 numbers, from the rules themselves. A cut line keeps a number unless its
// three digits come one from each of the line's three groups; 和值 a-b keeps a
// digit sum from a to b.

export const cutLine = (line) => (digits) =>
  !line.split('-').every((group) => digits.filter((digit) => group.includes(String(digit))).length === 1);

export const digitSum = (low, high) => (digits) =>
  digits[0] + digits[1] + digits[2] >= low && digits[0] + digits[1] + digits[2] <= high;

const kNumbers = Array.from({ length: 1000 }, (_, n) => [Math.floor(n / 100), Math.floor(n / 10) % 10, n % 10]);

// For a plan of `conditions` (a number is kept when it keeps every one): the 直选
// count and first numbers, the 组三 and 组六 sets any of whose arrangements is kept
// (their counts and first three), and for each condition what it keeps alone and
// how many more the plan keeps without it.
export function worked(conditions) {
  const kept = (skip) => kNumbers.filter((digits) => conditions.every((keeps, at) => at === skip || keeps(digits)));
  const all = kept(-1);
  const sets = (distinct) => [...new Set(all.filter((digits) => new Set(digits).size === distinct)
    .map((digits) => [...digits].sort().join('')))].sort();
  return {
    counts: [all.length, sets(2).length, sets(3).length],
    firsts: [all.slice(0, 3).map((digits) => digits.join('')), sets(2).slice(0, 3), sets(3).slice(0, 3)],
    figures: conditions.map((keeps, at) => [kNumbers.filter(keeps).length, kept(at).length - all.length]),
  };
}
