// Before main runs: the working folder on the browser's IndexedDB, the printer device.
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  FS.mkdir('/book');
  FS.mount(IDBFS, {}, '/book');
  FS.chdir('/book');
  addRunDependency('book-files');
  FS.syncfs(true, function (error) {
    if (error) colourbook.storageFailed(error);
    removeRunDependency('book-files');
  });

  // A save writes a new file beside the old one and renames it over: the rename is when the
  // picture is complete, so that is when it goes to IndexedDB.
  const rename = FS.rename;
  FS.rename = function (old_path, new_path) {
    rename(old_path, new_path);
    if (PATH_FS.resolve(new_path).startsWith('/book/')) colourbook.saveFiles();
  };

  // The printer stream opens its destination at a dump's first byte and closes it at its
  // end. O_APPEND seeks before each write unless the device says it cannot seek.
  const printer = FS.makedev(99, 0);
  FS.registerDevice(printer, {
    open: function (stream) {
      stream.seekable = false;
      colourbook.dumpStarted();
    },
    close: function () {
      colourbook.dumpEnded();
    },
    write: function (stream, buffer, offset, length) {
      colourbook.printerBytes(buffer.subarray(offset, offset + length));
      return length;
    },
  });
  FS.mkdev('/dev/lpt1', printer);
});

// The syncs, one at a time: IndexedDB is written in the background while the book goes on.
colourbook.syncFiles = function (done) {
  FS.syncfs(false, done);
};
colourbook.heap = function () {
  return HEAPU8;
};
