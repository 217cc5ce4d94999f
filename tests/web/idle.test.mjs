// The page at rest: nothing wakes the book while it waits, and nothing is presented that
// did not change.
import assert from 'node:assert/strict';
import { kKeyboardStart, kLayouts, kMouseStart, newPage, openBook, play, serve, settle, test } from './support.mjs';

test('while the book waits for input nothing wakes it', async (t) => {
  const server = await serve(t);
  const { page } = await newPage(t);
  await openBook(page, server.url, 'vga');
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  for (const steps of [[], [...kKeyboardStart, 'key F2'], ['key Esc', 'type n', ...kMouseStart]]) {
    await play(page, steps);
    const before = await page.evaluate(() => colourbook.wakeUps);
    const busy = async () => (await cdp.send('Performance.getMetrics')).metrics
      .find((metric) => metric.name === 'TaskDuration').value;
    const startBusy = await busy(), start = Date.now();
    await page.waitForTimeout(1000);
    t.diagnostic(`idle CPU: ${(100 * (await busy() - startBusy) / ((Date.now() - start) / 1000)).toFixed(2)} %`);
    assert.equal(await page.evaluate(() => colourbook.wakeUps), before);
  }
  await settle(page);
});

test('a button held over the colour menu costs no frames', async (t) => {
  const server = await serve(t);
  const { page } = await newPage(t);
  await openBook(page, server.url, 'vga');
  await play(page, [...kMouseStart, `mouse move ${kLayouts.vga.swatch(3).join(' ')}`]);
  await page.mouse.down();
  await page.waitForTimeout(300);  // the press's own change is presented
  const [presents, wakeUps] = await page.evaluate(() => [colourbook.presents, colourbook.wakeUps]);
  await page.waitForTimeout(1000);
  const [laterPresents, laterWakeUps] = await page.evaluate(() => [colourbook.presents, colourbook.wakeUps]);
  await page.mouse.up();
  assert.ok(laterWakeUps > wakeUps, 'the book did not repeat the held button');
  assert.equal(laterPresents, presents, 'frames presented while nothing changed');
});
