// A closed printout gives back what it held. Alone in its file: it measures the whole
// browser, which no other test's pages may share.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { kKeyboardFill, kKeyboardStart, newPage, openBook, play, serve, settle, test } from './support.mjs';

// The resident memory of the browser's renderer and GPU processes, in bytes.
async function rendererMemory(browser) {
  const cdp = await browser.newBrowserCDPSession();
  const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
  await cdp.detach();
  let bytes = 0;
  for (const { id, type } of processInfo) {
    if (type !== 'renderer' && type !== 'GPU') continue;
    const status = readFileSync(`/proc/${id}/status`, 'utf8');
    bytes += 1024 * Number(/VmRSS:\s+(\d+)/.exec(status)[1]);
  }
  return bytes;
}

test('a closed printout lets go of its sheets and dumps', async (t) => {
  const server = await serve(t);
  const { context, page } = await newPage(t);
  await openBook(page, server.url, 'vga');
  await play(page, [...kKeyboardStart, ...kKeyboardFill]);
  const cdp = await context.newCDPSession(page);
  const measure = async () => {
    // What the browser keeps only as a cache goes first, as it would when memory runs short.
    await cdp.send('Memory.simulatePressureNotification', { level: 'critical' });
    await cdp.send('HeapProfiler.collectGarbage');
    // The browser gives pages back in its own time, later on a busy machine: the reading is
    // taken once it holds still.
    let renderer = await rendererMemory(context.browser());
    for (let i = 0; i < 20; ++i) {
      await page.waitForTimeout(250);
      const now = await rendererMemory(context.browser());
      const settled = Math.abs(now - renderer) < (1 << 20);
      renderer = now;
      if (settled) break;
    }
    return { heap: (await cdp.send('Runtime.getHeapUsage')).usedSize, renderer,
             wasm: await page.evaluate(() => colourbook.heap().length) };
  };
  const printouts = async (count) => {
    for (let i = 0; i < count; ++i) {
      // Each sheet shown: its picture is decoded to the browser's memory only then.
      await play(page, ['key F9']);
      await page.locator('#printout img[data-style="colour"]').waitFor();
      await page.getByLabel('נקודות של מדפסת 9 מחטים').check();
      await page.locator('#printout img[data-style="dots"]').waitFor();
      await page.getByLabel('בצבע').check();
      await page.locator('#printout img[data-style="colour"]').waitFor();
      await page.keyboard.press('Escape');
      await page.locator('#printout').waitFor({ state: 'hidden' });
      await settle(page);
    }
  };
  const mb = (bytes) => (bytes / (1 << 20)).toFixed(1);
  const start = await measure();
  // The first printouts grow the book's memory for good (its code, which the browser
  // optimises while they run, later on a busy machine; the wasm heap that renders the
  // sheets; room for each sheet's decoded picture); five more leave it where it was.
  await printouts(2);
  const before = await measure();
  await printouts(5);
  const after = await measure();
  t.diagnostic(`wasm ${mb(start.wasm)} -> ${mb(before.wasm)} -> ${mb(after.wasm)} MiB`);
  t.diagnostic(`JS heap ${mb(start.heap)} -> ${mb(before.heap)} -> ${mb(after.heap)} MiB`);
  t.diagnostic(`renderer ${mb(start.renderer)} -> ${mb(before.renderer)} -> ${mb(after.renderer)} MiB`);
  assert.ok(after.heap - start.heap < 10e6, 'the JS heap');
  // A sheet kept by each printout would be five sheets of at least 14 MB; the browser's own
  // memory moves by up to about 17 MB on a machine busy with other tests.
  assert.ok(after.renderer - before.renderer < 24e6, 'the renderer');
  assert.equal(await page.evaluate(() => colourbook.lastDump), null);
  assert.equal(await page.locator('#printout img').getAttribute('src'), null);
});
