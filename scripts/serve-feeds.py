#!/usr/bin/env python3
"""Serves the example feeds of feeds/ on 127.0.0.1 with Python's standard HTTP server.
    python3 scripts/serve-feeds.py [PORT]        (default 8765)
then, in another terminal:
    make run ARGS="--set feedBaseUrl=http://127.0.0.1:PORT/"
The feeds name their pictures under http://127.0.0.1:8765/; on another port the feed texts are
served with that address rewritten, so the pictures come from this server too.
"""
import functools
import http.server
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FEEDS = os.path.join(ROOT, "feeds")
WRITTEN_BASE = b"http://127.0.0.1:8765/"


class Handler(http.server.SimpleHTTPRequestHandler):
    base = WRITTEN_BASE

    def do_GET(self):
        path = self.translate_path(self.path)
        if path.endswith(".txt") and os.path.isfile(path) and self.base != WRITTEN_BASE:
            with open(path, "rb") as f:
                body = f.read().replace(WRITTEN_BASE, self.base)
            self.send_response(200)
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        super().do_GET()


def main():
    port = int(sys.argv[1]) if len(sys.argv) > 1 else 8765
    Handler.base = f"http://127.0.0.1:{port}/".encode()
    handler = functools.partial(Handler, directory=FEEDS)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"serving {FEEDS} on http://127.0.0.1:{port}/ (Ctrl-C stops)", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
