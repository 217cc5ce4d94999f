// The calls the web host makes into the page. They only hand over to `colourbook`, the page
// object of page.js, which owns the canvas, the input queue and the printout.
mergeInto(LibraryManager.library, {
  cb_web_open_screen: function (width, height) {
    colourbook.openScreen(width, height);
  },
  cb_web_close_screen: function () {
    colourbook.closeScreen();
  },
  cb_web_present: function (pixels, width, height, rgb, colours) {
    colourbook.present(pixels, width, height, HEAPU8.slice(rgb, rgb + 3 * colours));
  },
  cb_web_next_event: function (event) {
    const next = colourbook.events.shift();
    if (next === undefined) return 0;
    HEAP32.set(next, event >> 2);
    return 1;
  },
  // The book's thread is given back to the browser here; it comes back when page.js queues
  // an event (or after timeout_ms, when that is not -1).
  cb_web_wait: function (timeout_ms) {
    return Asyncify.handleSleep(function (wake_up) {
      colourbook.waitForEvent(timeout_ms).then(function () { wake_up(0); });
    });
  },
  cb_web_pointer_shown: function (shown) {
    colourbook.showPointer(shown !== 0);
  },
  // The page's printer (src/printing/page/page_printer.cpp) hands over each sheet of a dump
  // before the printer device's close ends it. Read at once: the pixels are the printer
  // code's, valid only during the call.
  cb_web_printout_sheet: function (style, pixels, width, height) {
    colourbook.printout.takeSheet(style, HEAPU8.subarray(pixels, pixels + 3 * width * height),
                                  width, height);
  },
  cb_web_finished: function (code) {
    colourbook.finished(code);
  },
});
