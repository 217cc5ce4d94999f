// F9's printout page, the browser's own Print, and what a printout leaves behind.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { describe } from 'node:test';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { assertScreenIs, click, escp2png, headless, kKeyboardFill, kKeyboardStart, kLayouts, kMouseStart,
  newPage, openBook, play, serve, settle, tempDir, test } from './support.mjs';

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
    // In locals: a bitmap's size is a call into the browser on every read.
    const columns = reference.width, rows = reference.height;
    const want = await pixels(reference, columns, rows);
    const printed = document.querySelector('#printout img');
    await printed.decode();
    const width = printed.naturalWidth, height = printed.naturalHeight;
    const got = await pixels(printed, width, height);
    let differ = 0, dark = 0;
    if (style === 'colour') {
      const square = columns === 640 ? 398 : 200;
      if (height !== width || width % square !== 0) return { differ: -1 };
      const scale = width / square, frame = [want[0], want[1], want[2]];
      for (let y = 0; y < square; ++y) {
        for (let x = 0; x < square; ++x) {
          const at = 4 * (y * columns + x);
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
    for (let y = 0; y < rows; ++y) {
      for (let x = 0; x < columns; ++x) {
        const inked = want[4 * (y * columns + x)] < 128;
        const px = x - kEdge, py = y - kEdge;
        const inside = px >= 0 && py >= 0 && px < width && py < height;
        if (inked) ++dark;
        if (inked !== (inside && got[4 * (py * width + px)] < 128)) ++differ;
      }
    }
    return { differ, dark };
  }, [style, Buffer.from(png).toString('base64')]);
}

describe('printouts', { concurrency: true }, () => {
  for (const display of ['vga', 'cga']) {
    test(`F9 shows the printout page with the dump the headless host prints (${display})`, async (t) => {
      const server = await serve(t);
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
    });
  }


  test('Back closes the printout and gives the picture back; a download is named by picture and time', async (t) => {
    const server = await serve(t);
    const { page } = await newPage(t);
    await openBook(page, server.url, 'vga');
    const script = [...kKeyboardStart, ...kKeyboardFill];
    await play(page, [...script, 'key F9']);
    await page.locator('#printout img[data-style="colour"]').waitFor();
    const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#download').click()]);
    assert.match(download.suggestedFilename(), /^colourbook-1-\d{4}-\d\d-\d\d-\d{4}-colour\.png$/);
    const book = page.url();
    await page.goBack();
    await page.locator('#printout').waitFor({ state: 'hidden' });
    assert.equal(page.url(), book);
    await settle(page);
    await assertScreenIs(t, page, headless(t, 'vga', [...script, 'key F9']).screen);
    await play(page, ['key Right', 'key Enter']);
    await assertScreenIs(t, page, headless(t, 'vga', [...script, 'key F9', 'key Right', 'key Enter']).screen);
  });

  // The colours of a PDF's first page rendered by poppler: how many pixels are ink (dark),
  // and how many are coloured (neither white, grey nor black).
  function pdfColours(t, pdf) {
    const dir = tempDir(t);
    writeFileSync(join(dir, 'sheet.pdf'), pdf);
    const run = spawnSync('pdftoppm', ['-r', '40', '-f', '1', '-l', '1', '-singlefile', 'sheet.pdf', 'sheet'], { cwd: dir });
    if (run.status !== 0) throw new Error(`pdftoppm ended with ${run.status}: ${run.stderr}`);
    const ppm = readFileSync(join(dir, 'sheet.ppm'));
    const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(ppm.subarray(0, 40).toString('latin1'));
    let dark = 0, coloured = 0;
    for (let at = header[0].length; at + 2 < ppm.length; at += 3) {
      const [r, g, b] = [ppm[at], ppm[at + 1], ppm[at + 2]];
      if (r < 60 && g < 60 && b < 60) ++dark;
      else if (Math.max(r, g, b) - Math.min(r, g, b) > 60) ++coloured;
    }
    return { dark, coloured };
  }

  test("the browser's own Print on the book prints the picture", async (t) => {
    const server = await serve(t);
    const { page } = await newPage(t);
    await openBook(page, server.url, 'vga');
    await play(page, [...kKeyboardStart, ...kKeyboardFill]);
    await page.emulateMedia({ media: 'print' });
    const { dark, coloured } = pdfColours(t, await page.pdf({ format: 'A4' }));
    t.diagnostic(`dark ${dark}, coloured ${coloured}`);
    assert.ok(dark > 500, 'the lines of the drawing');
    assert.ok(coloured > 500, 'the colour filled in');
  });
});
