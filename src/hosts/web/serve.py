#!/usr/bin/env python3
"""Serves the page on this machine only and says where; used by `make web-serve` and the
browser tests. The page's large files go compressed (gzip) to a browser that accepts it."""
import argparse
import email.utils
import functools
import gzip
import http.server
import os
import sys
import threading

COMPRESSED = {".wasm", ".js", ".data", ".html", ".css", ".json", ".webmanifest", ".svg"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }
    # Compressed once per file and version: (path, size, mtime) -> gzip bytes.
    cache = {}
    cache_lock = threading.Lock()

    def end_headers(self):
        # The service worker keeps its own copy; the HTTP cache must not hide a new build.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def accepts_gzip(self):
        for part in self.headers.get("Accept-Encoding", "").split(","):
            name, _, params = part.strip().partition(";")
            if name.strip().lower() in ("gzip", "*"):
                return params.replace(" ", "") not in ("q=0", "q=0.0", "q=0.00", "q=0.000")
        return False

    def compressed(self, path, stat):
        key = (path, stat.st_size, stat.st_mtime_ns)
        with self.cache_lock:
            body = self.cache.get(key)
        if body is None:
            with open(path, "rb") as file:
                body = gzip.compress(file.read(), compresslevel=9, mtime=0)
            with self.cache_lock:
                self.cache[key] = body
        return body

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path) and self.path.split("?", 1)[0].endswith("/"):
            path = os.path.join(path, "index.html")
        if os.path.splitext(path)[1] not in COMPRESSED or not os.path.isfile(path):
            return super().send_head()
        if not self.accepts_gzip():
            return super().send_head()
        stat = os.stat(path)
        # A copy the browser has (the service worker's install asks again) costs no body.
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                if int(stat.st_mtime) <= email.utils.parsedate_to_datetime(since).timestamp():
                    self.send_response(304)
                    self.send_header("Vary", "Accept-Encoding")
                    self.end_headers()
                    return None
            except (TypeError, ValueError, IndexError, OverflowError):
                pass
        body = self.compressed(path, stat)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Last-Modified", self.date_time_string(int(stat.st_mtime)))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return _Body(body)

    def log_message(self, format, *args):
        if self.server.verbose:
            super().log_message(format, *args)


class _Body:
    """What send_head returns for copyfile: the compressed bytes."""

    def __init__(self, data):
        self.data = data

    def read(self, size=-1):
        data, self.data = self.data, b""
        return data

    def close(self):
        pass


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
