// The pictures the book saves, between the page's memory and the browser's storage: a save
// goes to storage at once, and what storage refused stays in memory for the visit and goes
// with the next save; what other pages saved is taken in before the book reads a picture.
// A refusal is said once a visit in `notice`, which stands above the book.
'use strict';

function colourbookSavedPictures(notice, writeFile) {
  const storage = colourbookStorage();
  const unsaved = new Map();  // path -> bytes the browser's storage has not taken yet
  let saving = Promise.resolve();
  let storageReads = true;    // false after a failed read, until a save succeeds
  let persistAsked = false;

  // Called at the rename that completes a save: this file, and any earlier one that storage
  // refused, go to storage. The page's memory keeps them for the visit whatever happens.
  function saveFile(path, bytes) {
    unsaved.set(path, bytes);
    if (!persistAsked && navigator.storage && navigator.storage.persist) {
      persistAsked = true;
      navigator.storage.persist().catch(function () {});
    }
    const files = Array.from(unsaved, function ([path, bytes]) { return { path, bytes }; });
    const attempt = storage.save(files).then(function () {
      for (const file of files) if (unsaved.get(file.path) === file.bytes) unsaved.delete(file.path);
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
    }, function (error) {
      storageReads = false;
      storageFailed('read', error);
    });
  }

  // Said once a visit, above the book, until closed.
  const kStorageWords = {
    read: 'הדפדפן הזה לא שומר ציורים: ציור שנשמר נשאר רק עד שסוגרים את הדף.',
    save: 'הציור לא נשמר בדפדפן (אין מקום, או שהשמירה חסומה). הוא נשאר עד שסוגרים את הדף, והשמירה הבאה תנסה שוב.',
  };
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
  };
}
