#!/usr/bin/env python3
"""Serves the page on this machine only and says where; used by `make web-serve` and the
browser tests."""
import argparse
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }

    def end_headers(self):
        # The service worker keeps its own copy; the HTTP cache must not hide a new build.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if self.server.verbose:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8012, help="0: any free port")
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    options = parser.parse_args()
    handler = functools.partial(Handler, directory=options.folder)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), handler)
    except OSError as error:
        sys.exit(f"colourbook: cannot serve on 127.0.0.1:{options.port}: {error.strerror}")
    server.verbose = not options.quiet
    print(f"colourbook: the book is at http://127.0.0.1:{server.server_port}/ "
          f"(?display=cga for the CGA screen); Ctrl+C stops it", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
