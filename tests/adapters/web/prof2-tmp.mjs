import { serve, launch, ready, site } from './browser.mjs';
const server = await serve(site);
const { browser, close } = await launch();
const page = await browser.newPage();
for (let i = 0; i < 6; i++) {
  const t0 = performance.now();
  await page.goto(server.url); 
  const t1 = performance.now();
  await ready(page);
  const t2 = performance.now();
  const m = await page.evaluate(() => [performance.getEntriesByName('duanzu-ready')[0]?.startTime, performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd, performance.getEntriesByType('navigation')[0].loadEventEnd, !!navigator.serviceWorker.controller]);
  console.log((t1-t0).toFixed(0), (t2-t1).toFixed(0), m);
}
const ctx = await browser.createBrowserContext();
const p2 = await ctx.newPage();
for (let i = 0; i < 3; i++) {
  const t0 = performance.now();
  await p2.goto(server.url, {waitUntil: 'domcontentloaded'}); await ready(p2);
  console.log('dcl', (performance.now()-t0).toFixed(0));
}
await close(); await server.stop();
