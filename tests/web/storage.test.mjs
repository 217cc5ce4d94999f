// The saved pictures: storage that says no, and leaving the page while colouring.
import assert from 'node:assert/strict';
import { describe } from 'node:test';
import { assertScreenIs, continuing, headless, kKeyboardFill, kKeyboardStart, newPage, openBook, play, serve,
  settle, test } from './support.mjs';

// Every file the browser's storage holds for the page: its pictures and nothing else (no
// save's temporary file).
async function storedFiles(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.open('/book', 21);
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const keys = request.result.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
      keys.onsuccess = () => resolve(keys.result.map(String).sort());
    };
  }));
}

test('storage that is full: said within 3 s, the book goes on, the next save tries again', async (t) => {
  const server = await serve(t);
  const { context, page } = await newPage(t);
  const origin = new URL(server.url).origin;
  await openBook(page, server.url, 'vga');
  const cdp = await context.newCDPSession(page);
  await cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 16 });
  await play(page, [...kKeyboardStart, ...kKeyboardFill]);
  const pressed = Date.now();
  await page.keyboard.press('F10');
  await page.locator('#storage-notice').waitFor({ state: 'visible', timeout: 3000 });
  t.diagnostic(`the notice after ${Date.now() - pressed} ms`);
  // The book took the keys after F10, and keeps the picture for the visit.
  await play(page, continuing('1'));
  const saved = [...kKeyboardStart, ...kKeyboardFill, 'key F10', ...continuing('1')];
  await assertScreenIs(t, page, headless(t, 'vga', saved).screen, 'continued in the same visit');
  await page.locator('#storage-notice .dismiss').click();
  assert.equal(await page.locator('#storage-notice').isHidden(), true);
  await cdp.send('Storage.overrideQuotaForOrigin', { origin });
  await play(page, ['key F10']);
  assert.deepEqual(await storedFiles(page), ['/book/fl1.col']);
  await page.reload();
  await page.waitForFunction(() => colourbook.presents > 0);
  await play(page, continuing('1'));
  await assertScreenIs(t, page, headless(t, 'vga', saved).screen, 'after a reload');
});

test('no IndexedDB, or one that refuses: the book runs, says so, and covers no key', async (t) => {
  const server = await serve(t);
  const kBrowsers = {
    'no IndexedDB': () => { Object.defineProperty(window, 'indexedDB', { value: undefined }); },
    'refused': () => {
      IDBFactory.prototype.open = function () {
        const request = {};
        setTimeout(() => request.onerror?.(new Event('error')), 0);
        return request;
      };
    },
  };
  for (const [name, script] of Object.entries(kBrowsers)) {
    const { page } = await newPage(t, { hasTouch: true, isMobile: true, deviceScaleFactor: 2.625,
      viewport: { width: 412, height: 915 } });
    await page.addInitScript(script);
    await openBook(page, server.url, 'vga');
    const steps = [...kKeyboardStart, ...kKeyboardFill, 'key F10', ...continuing('1')];
    await play(page, steps);
    await assertScreenIs(t, page, headless(t, 'vga', steps).screen, name);
    const notice = page.locator('#storage-notice');
    assert.equal(await notice.isVisible(), true, `${name}: nothing said`);
    const box = await notice.boundingBox();
    for (const key of await page.locator('#keys button, #screen').all()) {
      const other = await key.boundingBox();
      const apart = box.x + box.width <= other.x || other.x + other.width <= box.x ||
        box.y + box.height <= other.y || other.y + other.height <= box.y;
      assert.ok(apart, `${name}: the notice covers ${await key.textContent() || 'the book'}`);
    }
  }
});

describe('leaving while colouring saves the picture', { concurrency: 3 }, () => {
  const kLeaving = {
    // A real reload: the page is hidden and then goes.
    reload: async (page) => {
      await page.reload();
      await page.waitForFunction(() => colourbook.presents > 0);
    },
    // Switching to another app: the page stays, hidden.
    hidden: async (page) => {
      await page.evaluate(() => {
        Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      });
      await settle(page);
      await page.evaluate(() => { delete document.visibilityState; });
    },
    pagehide: async (page) => {
      await page.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide')));
      await settle(page);
    },
  };
  for (const [name, leave] of Object.entries(kLeaving)) {
    test(name, async (t) => {
      const server = await serve(t);
      const { page } = await newPage(t);
      await openBook(page, server.url, 'vga');
      // Picture 2 is opened and left untouched, picture 1 coloured.
      await play(page, ['type n', 'type 2', 'type y']);
      await leave(page);
      assert.deepEqual(await storedFiles(page), [], 'an untouched picture was written');
      if (name !== 'reload') await play(page, ['key Esc', 'type n']);
      await play(page, [...kKeyboardStart, ...kKeyboardFill]);
      await leave(page);
      const saved = [...kKeyboardStart, ...kKeyboardFill, 'key F10'];
      if (name !== 'reload') await assertScreenIs(t, page, headless(t, 'vga', saved).screen, 'the next pass');
      await kLeaving.reload(page);
      await play(page, continuing('1'));
      await assertScreenIs(t, page, headless(t, 'vga', [...saved, ...continuing('1')]).screen, 'continued');
    });
  }
});
