// The book's size on phones, tablets and desktops, and what the server sends.
import assert from 'node:assert/strict';
import { assertScreenIs, click, escp2png, headless, kKeyboardFill, kKeyboardStart, kLayouts, kMouseStart,
  newPage, openBook, play, serve, settle, test } from './support.mjs';

test('the canvas is a whole number of device pixels a screen pixel, CGA at 4:3', async (t) => {
  const server = await serve(t);
  for (const [display, ratio, viewport, scale] of [['vga', 1, [800, 600], 1], ['vga', 2, [800, 600], 2],
    ['vga', 1.5, [1024, 768], 2], ['cga', 1, [800, 600], 2], ['cga', 3, [360, 640], 3]]) {
    const { page } = await newPage(t, { deviceScaleFactor: ratio, viewport: { width: viewport[0], height: viewport[1] } });
    await openBook(page, server.url, display);
    const shown = await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const box = canvas.getBoundingClientRect(), style = getComputedStyle(canvas);
      return { width: canvas.width, height: canvas.height, cssWidth: box.width, cssHeight: box.height,
               rendering: style.imageRendering, touch: style.touchAction };
    });
    const size = display === 'vga' ? [640, 480] : [320, 240];
    assert.deepEqual([shown.width, shown.height], size);
    assert.ok(Math.abs(shown.cssWidth * ratio - size[0] * scale) < 0.5, `${display} at ${ratio}: ${shown.cssWidth}`);
    assert.ok(Math.abs(shown.cssHeight * ratio - size[1] * scale) < 0.5, `${display} at ${ratio}: ${shown.cssHeight}`);
    assert.equal(shown.rendering, 'pixelated');
    assert.equal(shown.touch, 'none');
    assert.equal(await page.locator('#keys').isHidden(), true, 'the bar of keys on a desktop');
  }
});

