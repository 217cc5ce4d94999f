// The saved pictures in the browser's IndexedDB, one record a file. A save writes only its
// own file, so two tabs (or the installed app and a tab) never undo each other's pictures;
// `changes` gives what other tabs saved since it last looked. The records keep the layout
// of the page's earlier builds (database "/book", store "FILE_DATA", keyed by path, indexed
// by time), so pictures saved by them are still found.
'use strict';

function colourbookStorage() {
  const kDatabase = '/book', kVersion = 21, kStore = 'FILE_DATA';
  const kFileMode = 0o100644;
  const kWaitMs = 3000;  // a database that has not answered by then has failed
  const kSkewMs = 2000;  // how far apart two pages' stamps of one moment may be
  let opening = null;
  let lastSeen = -Infinity;  // the latest time stamp taken in by `changes`
  const stamps = new Map();  // path -> the time stamp of the copy this page has

  function bounded(promise, what) {
    return new Promise(function (resolve, reject) {
      const timer = setTimeout(function () { reject(new Error(what + ': no answer')); }, kWaitMs);
      promise.then(function (value) { clearTimeout(timer); resolve(value); },
                   function (error) { clearTimeout(timer); reject(error); });
    });
  }

  function database() {
    if (opening) return opening;
    opening = bounded(new Promise(function (resolve, reject) {
      if (typeof indexedDB === 'undefined' || indexedDB === null) {
        reject(new Error('this browser has no IndexedDB'));
        return;
      }
      const request = indexedDB.open(kDatabase, kVersion);
      request.onupgradeneeded = function () {
        const db = request.result;
        const store = db.objectStoreNames.contains(kStore) ?
          request.transaction.objectStore(kStore) : db.createObjectStore(kStore);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
      };
      request.onsuccess = function () { resolve(request.result); };
      request.onerror = function () { reject(request.error || new Error('IndexedDB refused')); };
      request.onblocked = function () { reject(new Error('IndexedDB is blocked')); };
    }), 'opening IndexedDB');
    // The next save tries again.
    opening.catch(function () { opening = null; });
    return opening;
  }

  function finished(transaction) {
    return new Promise(function (resolve, reject) {
      transaction.oncomplete = function () { resolve(); };
      transaction.onabort = function () { reject(transaction.error || new Error('the save was refused')); };
      transaction.onerror = function () { reject(transaction.error || new Error('the save failed')); };
    });
  }

  // Writes these files ({path, bytes}) in one transaction, every request made at once: a
  // save made while the page is being left must not wait for a later task, which may never
  // run. Time stamps only grow within a page; other pages' clocks may be a little off, which
  // `changes` allows for.
  let newest = 0;
  function save(files) {
    return bounded(database().then(function (db) {
      const transaction = db.transaction([kStore], 'readwrite');
      const store = transaction.objectStore(kStore);
      const written = [];
      for (const file of files) {
        newest = Math.max(Date.now(), newest + 1);
        store.put({ timestamp: new Date(newest), mode: kFileMode, contents: file.bytes }, file.path);
        written.push([file.path, newest]);
      }
      if (transaction.commit) transaction.commit();
      return finished(transaction).then(function () {
        for (const [path, stamp] of written) stamps.set(path, stamp);
      });
    }), 'saving');
  }

  // The files that differ from this page's copies, saved since the last call, as
  // [{path, bytes}]; the first call gives every file.
  function changes() {
    return bounded(database().then(function (db) {
      const transaction = db.transaction([kStore], 'readonly');
      const index = transaction.objectStore(kStore).index('timestamp');
      const range = lastSeen === -Infinity ? null : IDBKeyRange.lowerBound(new Date(lastSeen - kSkewMs));
      const found = [];
      const cursor = index.openCursor(range);
      cursor.onsuccess = function () {
        const at = cursor.result;
        if (!at) return;
        const record = at.value, path = String(at.primaryKey), stamp = at.key.getTime();
        lastSeen = Math.max(lastSeen, stamp);
        const isFile = (record.mode & 0o170000) === 0o100000 && record.contents;
        if (isFile && stamps.get(path) !== stamp) {
          stamps.set(path, stamp);
          found.push({ path, bytes: record.contents });
        }
        at.continue();
      };
      return finished(transaction).then(function () { return found; });
    }), 'reading');
  }

  // The time stamp of this page's copy of a file, 0 when it has none from storage.
  function stampOf(path) { return stamps.get(path) || 0; }

  return { save, changes, open: database, stampOf };
}
