#!/usr/bin/env python3
"""Serves the built page's folder on 127.0.0.1 as a static web server, with the
page's Content-Security-Policy sent as a header too: there, unlike in the page's
<meta> tag, frame-ancestors counts, and 'none' keeps other sites from framing the
page. The policy is read from the folder's index.html, so it stays the page's own.

    serve_page.py [--port PORT] [FOLDER]     (default 8000 and build/web/site; port 0
                                              takes a free one)

Prints the address it serves, then serves until interrupted.
"""
import argparse
import functools
import http.server
import pathlib
import re
import sys


def page_policy(folder):
    """The policy of FOLDER/index.html's <meta> tag, with frame-ancestors 'none'."""
    page = (folder / "index.html").read_text(encoding="utf-8")
    found = re.search(r'<meta http-equiv="Content-Security-Policy" content="([^"]+)"', page)
    if not found:
        sys.exit(f"{folder / 'index.html'} has no Content-Security-Policy")
    return found.group(1) + "; frame-ancestors 'none'"


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".js": "text/javascript",
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".svg": "image/svg+xml",
    }

    def __init__(self, *args, policy, **kwargs):
        self.policy = policy
        super().__init__(*args, **kwargs)

    def end_headers(self):
        self.send_header("Content-Security-Policy", self.policy)
        self.send_header("X-Content-Type-Options", "nosniff")
        # Each visit asks whether a file changed, so no stale copy outlives a deploy.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description="Serves the built page with its policy as a header.")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("folder", nargs="?", type=pathlib.Path, default=root / "build" / "web" / "site")
    arguments = parser.parse_args()
    folder = arguments.folder.resolve()
    handler = functools.partial(PageHandler, directory=str(folder), policy=page_policy(folder))
    with http.server.ThreadingHTTPServer(("127.0.0.1", arguments.port), handler) as server:
        print(f"DuanZu: http://127.0.0.1:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
