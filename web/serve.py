#!/usr/bin/env python3
"""Serves the browser version (build-web/) on 127.0.0.1 with Python's standard HTTP server.

    serve.py [FOLDER] [PORT]      defaults: build-web, $PORT or 8080 (0 = any free port)
"""
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".js": "text/javascript", ".jpg": "image/jpeg"}

    def log_message(self, format, *args):  # one quiet line per failed request only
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
