// The one module script of bench/floor_page.html: it only puts the focus in the first
// box, as the page does once its window is shown, so the floor pays what loading and
// running any module script costs.
document.getElementById('Text1').focus();
