#!/usr/bin/env python3
"""Serves the browser version (build-web/) on 127.0.0.1 with Python's standard HTTP server.

The page, its script, the module and the packed assets go out gzip-compressed to browsers that
accept it (as a web host would send them); the pictures go as they are, JPEG being compressed
already. Browsers may keep what they fetched: the server answers their "has it changed?" questions.

    serve.py [FOLDER] [PORT]      defaults: build-web, $PORT or 8080 (0 = any free port)
"""
import email.utils
import functools
import gzip
import http.server
import io
import os
import sys

COMPRESSED = (".html", ".js", ".wasm", ".data", ".json", ".txt")


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".js": "text/javascript", ".jpg": "image/jpeg"}
    packed = {}  # path -> (modification time, gzip bytes), shared by all requests

    def send_head(self):
        path = self.translate_path(self.path)
        wants_gzip = "gzip" in self.headers.get("Accept-Encoding", "")
        if not (wants_gzip and path.endswith(COMPRESSED) and os.path.isfile(path)):
            return super().send_head()
        mtime = os.stat(path).st_mtime
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                if int(mtime) <= email.utils.parsedate_to_datetime(since).timestamp():
                    self.send_response(304)
                    self.end_headers()
                    return None
            except (TypeError, ValueError, OverflowError):
                pass
        cached = self.packed.get(path)
        if not cached or cached[0] != mtime:
            with open(path, "rb") as f:
                cached = (mtime, gzip.compress(f.read(), compresslevel=6))
            self.packed[path] = cached
        body = cached[1]
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Last-Modified", self.date_time_string(mtime))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return io.BytesIO(body)

    def log_message(self, format, *args):  # only failed requests
        if len(args) > 1 and str(args[1])[:1] in "45":
            super().log_message(format, *args)


def main() -> int:
    folder = sys.argv[1] if len(sys.argv) > 1 else "build-web"
    port = int(sys.argv[2] if len(sys.argv) > 2 else os.environ.get("PORT", "8080"))
    if not os.path.isfile(os.path.join(folder, "index.html")):
        print(f"serve-web: {folder}/index.html is missing; run `make web` first", file=sys.stderr)
        return 1
    handler = functools.partial(Handler, directory=folder)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"Glimora is served at http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C stops)", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
