// The pictures the book saves, between the page's memory and the browser's storage: a save
// goes to storage at once, and what storage refused stays in memory for the visit and goes
// with the next save; what other pages saved is taken in before the book reads a picture.
// A refusal is said once a visit in `notice`, which stands above the book. A save made while
// the page is being left may never reach IndexedDB (the page can be gone before it commits),
// so it is also kept in localStorage, which the browser writes at once, until it has.
'use strict';

function colourbookSavedPictures(notice, writeFile) {
  const storage = colourbookStorage();
  const unsaved = new Map();  // path -> bytes the browser's storage has not taken yet
  let saving = Promise.resolve();
  let storageReads = true;    // false after a failed read, until a save succeeds
  let persistAsked = false;
  let leaving = false;
  const kKept = 'colourbook-leaving:';  // + path: {stamp, base64} of a save made while leaving

  function keep(path, bytes) {
    let text = '';
    for (let at = 0; at < bytes.length; at += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(at, at + 0x8000));
    try {
      localStorage.setItem(kKept + path, JSON.stringify({ stamp: Date.now(), base64: btoa(text) }));
    } catch (error) {
      // No room, or no localStorage: IndexedDB may still take it.
    }
  }

  function letGo(path) {
    try {
      localStorage.removeItem(kKept + path);
    } catch (error) {
      // Nothing was kept.
    }
  }

  // What an earlier visit kept while it was left, newer than the copy from storage: into the
  // page's memory and on to storage.
  function takeKept() {
    let keys = [];
    try {
      keys = Object.keys(localStorage).filter(function (key) { return key.startsWith(kKept); });
    } catch (error) {
      return;
    }
    for (const key of keys) {
      const path = key.slice(kKept.length);
      let kept = null;
      try {
        kept = JSON.parse(localStorage.getItem(key));
      } catch (error) {
        // A damaged copy is no picture.
      }
      if (!kept || typeof kept.base64 !== 'string' || kept.stamp <= storage.stampOf(path) || unsaved.has(path)) {
        letGo(path);
        continue;
      }
      const bytes = Uint8Array.from(atob(kept.base64), function (c) { return c.charCodeAt(0); });
      writeFile(path, bytes);
      saveFile(path, bytes);
    }
  }

  // Called at the rename that completes a save: this file, and any earlier one that storage
  // refused, go to storage. The page's memory keeps them for the visit whatever happens.
  function saveFile(path, bytes) {
    unsaved.set(path, bytes);
    if (leaving) keep(path, bytes);
    if (!persistAsked && navigator.storage && navigator.storage.persist) {
      persistAsked = true;
      navigator.storage.persist().catch(function () {});
    }
    const files = Array.from(unsaved, function ([path, bytes]) { return { path, bytes }; });
    const attempt = storage.save(files).then(function () {
      for (const file of files) {
        if (unsaved.get(file.path) !== file.bytes) continue;
        unsaved.delete(file.path);
        letGo(file.path);
      }
      storageReads = true;
    }, function (error) { storageFailed('save', error); });
    saving = saving.then(function () { return attempt; });
  }

  // Opened once the first screen is shown, so that a save made while the page is being left
  // finds it open.
  function openStorage() {
    storage.open().catch(function (error) {
      storageReads = false;
      storageFailed('read', error);
    });
  }

  function takeChanges() {
    if (!storageReads) return Promise.resolve();
    return storage.changes().then(function (files) {
      for (const file of files) if (!unsaved.has(file.path)) writeFile(file.path, file.bytes);
      takeKept();
    }, function (error) {
      storageReads = false;
      storageFailed('read', error);
    });
  }

  // Said once a visit, above the book, until closed.
  const kStorageWords = { read: colourbookWords.storageRead, save: colourbookWords.storageSave };
  let noticeSaid = false;
  function storageFailed(what, error) {
    console.warn('colourbook: the browser did not keep the pictures:', error && error.message);
    if (noticeSaid) return;
    noticeSaid = true;
    notice.querySelector('span').textContent = kStorageWords[what];
    notice.hidden = false;
  }

  return {
    saveFile,
    // Resolves once every save so far has been taken or refused, in a bounded time.
    filesSaved: function () { return saving; },
    open: openStorage,
    takeChanges,
    // True from the moment the page is being left until it is shown again.
    setLeaving: function (now) { leaving = now; },
  };
}
