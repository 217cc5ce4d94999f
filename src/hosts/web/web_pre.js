// Before main runs: the working folder in the page's memory, each saved picture also in the
// browser's storage (storage.js, through page.js), the printer device.
Module['preRun'] = (Module['preRun'] || []).concat(function () {
  FS.mkdir('/book');
  FS.chdir('/book');

  // A save writes a new file beside the old one and renames it over: the rename is when the
  // picture is complete, so that is when it, and only it, goes to storage.
  const rename = FS.rename;
  FS.rename = function (old_path, new_path) {
    rename(old_path, new_path);
    const path = PATH_FS.resolve(new_path);
    if (path.startsWith('/book/')) colourbook.saveFile(path, FS.readFile(path));
  };

  // Which picture is open, for the names of its downloads.
  const open = FS.open;
  FS.open = function (path) {
    const stream = open.apply(this, arguments);
    const picture = /(?:^|\/)fl(\d+)\.(?:pic|col)$/.exec(String(path));
    if (picture) colourbook.pictureOpened(Number(picture[1]));
    return stream;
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

// A picture another page saved: this page's copy becomes it.
colourbook.writeFile = function (path, bytes) {
  FS.writeFile(path, bytes);
};
colourbook.heap = function () {
  return HEAPU8;
};
