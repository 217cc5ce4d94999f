// F9's printout page, the browser's own Print, and what a printout leaves behind.
import assert from 'node:assert/strict';
import { assertScreenIs, click, escp2png, headless, kKeyboardFill, kKeyboardStart, kLayouts, kMouseStart,
  newPage, openBook, play, serve, settle, test } from './support.mjs';

// How many pixels of the printout shown differ from what `png` says they should be.
// colour, `png` the screenshot: the picture inside its whole frame, colour 0 white, the
// frame's colour (the lines) black, the rest as on the screen, each pixel a square.
// dots, `png` escp2png's sheet of the same dump, whose print head starts a quarter inch from
// the top and left edges: the same dots there; `dark` counts the sheet's.
async function printoutDifference(page, style, png) {
  return page.evaluate(async ([style, packed]) => {
    const pixels = async (source, width, height) => {
      const flat = new OffscreenCanvas(width, height).getContext('2d');
      flat.drawImage(source, 0, 0);
      return flat.getImageData(0, 0, width, height).data;
    };
    const bytes = Uint8Array.from(atob(packed), (c) => c.charCodeAt(0));
    const reference = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const want = await pixels(reference, reference.width, reference.height);
    const printed = document.querySelector('#printout img');
    await printed.decode();
    const width = printed.naturalWidth, height = printed.naturalHeight;
    const got = await pixels(printed, width, height);
    let differ = 0, dark = 0;
    if (style === 'colour') {
      const square = reference.width === 640 ? 398 : 200;
      if (height !== width || width % square !== 0) return { differ: -1 };
      const scale = width / square, frame = [want[0], want[1], want[2]];
      for (let y = 0; y < square; ++y) {
        for (let x = 0; x < square; ++x) {
          const at = 4 * (y * reference.width + x);
          let colour = [want[at], want[at + 1], want[at + 2]];
          if (colour.every((c) => c === 0)) colour = [255, 255, 255];
          else if (colour.every((c, i) => c === frame[i])) colour = [0, 0, 0];
          const shown = 4 * ((y * scale + (scale >> 1)) * width + x * scale + (scale >> 1));
          if (colour.some((c, i) => got[shown + i] !== c)) ++differ;
        }
      }
      return { differ };
    }
    const kEdge = 360 / 4;
    for (let y = 0; y < reference.height; ++y) {
      for (let x = 0; x < reference.width; ++x) {
        const inked = want[4 * (y * reference.width + x)] < 128;
        const px = x - kEdge, py = y - kEdge;
        const inside = px >= 0 && py >= 0 && px < width && py < height;
        if (inked) ++dark;
        if (inked !== (inside && got[4 * (py * width + px)] < 128)) ++differ;
      }
    }
    return { differ, dark };
  }, [style, Buffer.from(png).toString('base64')]);
}

test('F9 shows the printout page with the dump the headless host prints', async (t) => {
  const server = await serve(t);
  for (const display of ['vga', 'cga']) {
    const { page } = await newPage(t);
    await openBook(page, server.url, display);
    const script = [...kKeyboardStart, ...kKeyboardFill, 'key F9'];
    await play(page, script);
    const oracle = headless(t, display, script);
    const printed = oracle.printer;
    assert.ok(printed.length > 0);
    const dump = await page.evaluate(() => Array.from(colourbook.lastDump));
    assert.deepEqual(dump, Array.from(printed));
    await page.locator('#printout img[data-style="colour"]').waitFor();
    assert.equal((await printoutDifference(page, 'colour', oracle.screen)).differ, 0);
    await page.getByLabel('נקודות של מדפסת 9 מחטים').check();
    await page.locator('#printout img[data-style="dots"]').waitFor();
    const dots = await printoutDifference(page, 'dots', escp2png(printed));
    assert.ok(dots.dark > 0);
    assert.equal(dots.differ, 0);
    // Esc gives the picture back, and the next key reaches the book again.
    await page.keyboard.press('Escape');
    assert.equal(await page.locator('#printout').isHidden(), true);
    await play(page, ['key F9']);
    assert.equal(await page.evaluate(() => colourbook.dumpCount), 2);
  }
});

