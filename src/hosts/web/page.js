// The page around the book: the canvas, the input queue the web host takes its events from,
// the keys, the pointer, the saved pictures, leaving the page and the printout. Loaded before
// colourbook.js, which reaches it as `colourbook`.
'use strict';

const colourbook = (function () {
  const kHoldMs = 400;        // a finger held this long is the right button
  const kStillCssPx = 10;     // and "still" means it moved less than this
  const kMove = 1, kLeftPress = 2, kLeftRelease = 4, kRightPress = 8, kRightRelease = 16;
  const kSpecialKeys = {
    F1: 0x3b, F2: 0x3c, F3: 0x3d, F4: 0x3e, F5: 0x3f, F6: 0x40, F7: 0x41, F8: 0x42, F9: 0x43,
    F10: 0x44, ArrowUp: 0x48, ArrowLeft: 0x4b, ArrowRight: 0x4d, ArrowDown: 0x50,
  };

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const book = {
    events: [],       // [kind, code, x, y]: 1 a character, 2 a special key, 3 a mouse event
    wakeUps: 0,       // times the book's wait ended: none while nothing happens
    waiting: false,   // the book waits for an event and none is queued
    presents: 0,
    firstPresentMs: null,
    lastDump: null,   // the open printout's dump, as bytes
    dumpCount: 0,
    exitCode: null,
  };

  // The screen ------------------------------------------------------------------------------

  let screen = { width: 0, height: 0, shownHeight: 0, sourceRow: [], pixels: null, rgb: null };
  let image = null;

  book.openScreen = function (width, height) {
    // A 4:3 monitor whatever the mode: each shown row shows the screen row under its centre.
    const shownHeight = width * 3 / 4;
    const sourceRow = [];
    for (let r = 0; r < shownHeight; ++r) sourceRow.push(Math.floor((2 * r + 1) * height / (2 * shownHeight)));
    screen = { width, height, shownHeight, sourceRow, pixels: null, rgb: null };
    canvas.width = width;
    canvas.height = shownHeight;
    image = context.createImageData(width, shownHeight);
    fitCanvas();
  };

  // The largest 4:3 box that fits the book's place. With at least 1.5 device pixels a CSS
  // pixel the scale may be fractional: unsmoothed, each screen pixel is then one or the other
  // of two whole numbers of device pixels. Below that it stays whole, or the picture would
  // blur; the browser's zoom is there for more.
  const kFractionalFrom = 1.5;
  const place = document.getElementById('book');
  function fitCanvas() {
    if (!screen.width) return;
    const ratio = window.devicePixelRatio || 1;
    const fit = Math.min(place.clientWidth * ratio / screen.width, place.clientHeight * ratio / screen.shownHeight);
    let width = screen.width, height = screen.shownHeight;  // device pixels
    if (ratio >= kFractionalFrom && fit >= 1) {
      width = Math.floor(screen.width * fit);
      height = Math.floor(width * screen.shownHeight / screen.width);
    } else {
      const scale = Math.max(1, Math.floor(fit));
      width *= scale;
      height *= scale;
    }
    canvas.style.width = (width / ratio) + 'px';
    canvas.style.height = (height / ratio) + 'px';
  }
  new ResizeObserver(fitCanvas).observe(place);
  window.addEventListener('resize', fitCanvas);

  book.present = function (pixels, width, height, rgb) {
    if (book.presents === 0) setTimeout(openStorage, 0);
    // A copy: the book's screen may change before the printout reads it.
    screen.pixels = book.heap().slice(pixels, pixels + width * height);
    screen.rgb = rgb;
    const out = new Uint32Array(image.data.buffer);
    const colours = new Uint32Array(256);
    for (let i = 0; i * 3 < rgb.length; ++i)
      colours[i] = 0xff000000 | (rgb[3 * i + 2] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i];
    for (let r = 0; r < screen.shownHeight; ++r) {
      const from = screen.sourceRow[r] * width;
      const to = r * width;
      for (let x = 0; x < width; ++x) out[to + x] = colours[screen.pixels[from + x]];
    }
    context.putImageData(image, 0, 0);
    book.presents += 1;
    if (book.firstPresentMs === null) book.firstPresentMs = performance.now();
  };

  // Text mode again: the page shows nothing of the book.
  book.closeScreen = function () {
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
  };

  // The screen as the child saw it last, colour numbers row by row, for the printout.
  book.screenShown = function () {
    return { width: screen.width, height: screen.height, rgb: screen.rgb, pixels: screen.pixels };
  };

  book.showPointer = function (shown) {
    canvas.style.cursor = shown ? 'default' : 'none';
  };

  // The input queue -------------------------------------------------------------------------

  let wake = null;

  function queue(event) {
    book.events.push(event);
    if (wake) wake();
  }

  // Resolves when an event is queued, or after timeoutMs unless that is -1. A save still on
  // its way to storage is waited for first (a bounded time), so a book that waits has kept
  // its pictures; before a key reaches the book the pictures other pages saved are taken in,
  // so a picture read after it (continue, F6) is the one stored now.
  book.waitForEvent = function (timeoutMs) {
    return book.filesSaved().then(function () { return nextEvent(timeoutMs); }).then(function () {
      if (book.events.some(function (event) { return event[0] === 1 || event[0] === 2; })) return takeChanges();
    });
  };

  function nextEvent(timeoutMs) {
    return new Promise(function (resolve) {
      let timer = null;
      wake = function () {
        wake = null;
        book.waiting = false;
        if (timer !== null) clearTimeout(timer);
        book.wakeUps += 1;
        resolve();
      };
      book.waiting = true;
      if (book.events.length) wake();
      else if (timeoutMs >= 0) timer = setTimeout(function () { if (wake) wake(); }, timeoutMs);
    });
  }

  // Keys ------------------------------------------------------------------------------------

  // The key as the book takes it: a letter by the layout's Latin letter, else (a Hebrew
  // layout) by the key's place, so that Y answers yes on any layout.
  function keyName(event) {
    const place = /^Key([A-Z])$/.exec(event.code);
    if (place && event.key.length === 1 && event.key.charCodeAt(0) > 0x7f) {
      const upper = event.shiftKey !== event.getModifierState('CapsLock');
      return upper ? place[1] : place[1].toLowerCase();
    }
    return event.key;
  }

  // Gives the book a key named as KeyboardEvent.key names it: true when the book takes it.
  function pressKey(key) {
    if (key in kSpecialKeys) queue([2, kSpecialKeys[key], 0, 0]);
    else if (key === 'Enter') queue([1, 0x0d, 0, 0]);
    else if (key === 'Escape') queue([1, 0x1b, 0, 0]);
    else if (key.length === 1 && key >= ' ' && key <= '~') queue([1, key.charCodeAt(0), 0, 0]);
    else return false;
    return true;
  }

  window.addEventListener('keydown', function (event) {
    if (printout.open) {
      if (event.key === 'Escape') printout.close();
      return;
    }
    if (event.ctrlKey || event.altKey || event.metaKey) return;  // the browser's own
    // F5 must not reload, F1 must not open the browser's help, a blank must not scroll.
    if (!pressKey(keyName(event))) return;
    event.preventDefault();
    // A code typed in the code field: the field lets go, and the system's keyboard goes away.
    if (event.target === typing && event.key.length === 1) typing.blur();
  });

  // The pointer -----------------------------------------------------------------------------

  let last = { x: -1, y: -1 };

  // The screen pixel under a point of the page, clamped to the screen.
  function screenPixel(clientX, clientY) {
    const box = canvas.getBoundingClientRect();
    const tx = Math.floor((clientX - box.left) * screen.width / box.width);
    const ty = Math.floor((clientY - box.top) * screen.shownHeight / box.height);
    const x = Math.min(Math.max(tx, 0), screen.width - 1);
    const row = Math.min(Math.max(ty, 0), screen.shownHeight - 1);
    return { x, y: screen.sourceRow[row] };
  }

  function mouseEvent(condition, clientX, clientY) {
    if (!screen.width) return;
    const at = screenPixel(clientX, clientY);
    const moved = at.x !== last.x || at.y !== last.y;
    if (condition === kMove && !moved) return;
    if (moved) condition |= kMove;
    last = at;
    queue([3, condition, at.x, at.y]);
  }

  // The mouse: the driver's buttons follow the pointer's `buttons` (1 left, 2 right).
  let buttons = 0;
  function mouseButtons(event) {
    const now = event.buttons & 3;
    const changed = now ^ buttons;
    buttons = now;
    let condition = kMove;
    if (changed & 1) condition = now & 1 ? kLeftPress : kLeftRelease;
    if (changed & 2) condition = now & 2 ? kRightPress : kRightRelease;
    mouseEvent(condition, event.clientX, event.clientY);
  }

  // A finger: a tap is a move, a left press and a release; held still it is the right button
  // until it lifts; moved before that it only moves the pointer. Other fingers are ignored.
  let touch = null;  // { id, x, y, state: 'pending' | 'drawing' | 'moving', timer }

  book.finger = function () { return touch && touch.state; };

  function touchDown(event) {
    if (touch !== null || !event.isPrimary) return;
    touch = { id: event.pointerId, x: event.clientX, y: event.clientY, state: 'pending', timer: null };
    mouseEvent(kMove, event.clientX, event.clientY);
    touch.timer = setTimeout(function () {
      if (touch && touch.state === 'pending') {
        touch.state = 'drawing';
        mouseEvent(kRightPress, touch.x, touch.y);
      }
    }, kHoldMs);
  }

  function touchMove(event) {
    if (touch === null || event.pointerId !== touch.id) return;
    if (touch.state === 'pending') {
      if (Math.hypot(event.clientX - touch.x, event.clientY - touch.y) < kStillCssPx) return;
      clearTimeout(touch.timer);
      touch.state = 'moving';
    }
    touch.x = event.clientX;
    touch.y = event.clientY;
    mouseEvent(kMove, event.clientX, event.clientY);
  }

  function touchUp(event, cancelled) {
    if (touch === null || event.pointerId !== touch.id) return;
    clearTimeout(touch.timer);
    if (touch.state === 'drawing') mouseEvent(kRightRelease, touch.x, touch.y);
    else if (touch.state === 'pending' && !cancelled) {
      mouseEvent(kLeftPress, touch.x, touch.y);
      mouseEvent(kLeftRelease, touch.x, touch.y);
    }
    touch = null;
  }

  canvas.addEventListener('pointerdown', function (event) {
    event.preventDefault();
    canvas.setPointerCapture(event.pointerId);
    if (event.pointerType === 'touch') touchDown(event);
    else mouseButtons(event);
  });
  canvas.addEventListener('pointermove', function (event) {
    if (event.pointerType === 'touch') touchMove(event);
    else mouseButtons(event);
  });
  canvas.addEventListener('pointerup', function (event) {
    if (event.pointerType === 'touch') touchUp(event, false);
    else mouseButtons(event);
  });
  canvas.addEventListener('pointercancel', function (event) {
    if (event.pointerType === 'touch') touchUp(event, true);
  });
  document.addEventListener('contextmenu', function (event) { event.preventDefault(); });

  // The saved pictures ----------------------------------------------------------------------

  const saved = colourbookSavedPictures(document.getElementById('storage-notice'), function (path, bytes) {
    book.writeFile(path, bytes);
  });
  book.saveFile = saved.saveFile;
  book.filesSaved = saved.filesSaved;
  const openStorage = saved.open, takeChanges = saved.takeChanges;

  for (const dismiss of document.querySelectorAll('.notice .dismiss')) {
    dismiss.addEventListener('click', function () { dismiss.parentElement.hidden = true; });
  }

  // Leaving ----------------------------------------------------------------------------------

  // Switching away, closing the tab, reloading or Back: a picture being coloured that has
  // changed is saved as F10 saves it, and the book goes on to its next pass.
  function leaving() {
    saved.setLeaving(true);
    queue([4, 0, 0, 0]);
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') leaving();
    else saved.setLeaving(false);
  });
  window.addEventListener('pagehide', leaving);
  window.addEventListener('pageshow', function () { saved.setLeaving(false); });

  // The picture's code, for the names of downloads.
  book.pictureOpened = function (number) {
    printout.pictureCode = '123456789ABCDEFGHIJKLMNOPQRSTU'.charAt(number - 1);
  };

  // The printer -----------------------------------------------------------------------------

  let dump = [];
  book.dumpStarted = function () { dump = []; };
  book.printerBytes = function (bytes) { dump.push(bytes.slice()); };
  book.dumpEnded = function () {
    const size = dump.reduce(function (sum, part) { return sum + part.length; }, 0);
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const part of dump) {
      bytes.set(part, at);
      at += part.length;
    }
    dump = [];
    book.lastDump = bytes;
    book.dumpCount += 1;
    printout.show(bytes.length);
  };

  const typing = document.getElementById('typing');
  colourbookTouchKeys(document.getElementById('keys'), pressKey, function () {
    document.getElementById('hint').hidden = false;
    document.body.classList.add('with-keys');
    fitCanvas();
  });

  const printout = colourbookPrintout(document.getElementById('printout'), function () {
    book.lastDump = null;
    canvas.focus();
  });
  book.printout = printout;

  // The browser's own Print on the book prints the picture being coloured.
  const kPictureSide = { 640: 398, 320: 200 };  // the picture inside its whole frame
  window.addEventListener('beforeprint', function () {
    if (printout.open) return;
    printout.drawPrintSheet(document.getElementById('print-sheet'), book.screenShown(),
                            kPictureSide[screen.width] || screen.height);
  });

  // The end ---------------------------------------------------------------------------------

  book.finished = function (code) {
    book.exitCode = code;
    document.getElementById('finished').hidden = false;
  };

  if (!('serviceWorker' in navigator)) document.getElementById('offline-notice').hidden = false;
  else {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (error) {
        console.warn('colourbook: no offline copy:', error && error.message);
        document.getElementById('offline-notice').hidden = false;
      });
    });
  }

  return book;
})();

var Module = {
  arguments: new URLSearchParams(location.search).get('display') === 'cga' ? ['--display', 'cga'] : [],
  print: function (text) { console.log(text); },
  printErr: function (text) { console.error(text); },
};
