#!/usr/bin/env python3
"""The web build's site: writes it and serves it.

  web_site.py site BUILD SITE     copies the page (as index.html), wobble.js, wobble.wasm and
                                  wobble.data from BUILD into SITE, each beside a gzip copy
                                  (FILE.gz) that a server hands to browsers asking for gzip;
                                  prints each file's size, raw and compressed, and the totals
  web_site.py serve SITE [--port P] [--quiet]
                                  serves SITE on 127.0.0.1 (port 8080 unless told, 0 for
                                  any free port; the address goes to stdout), the .gz copy
                                  when the browser takes gzip
"""

import argparse
import gzip
import http.server
import os
import shutil
import sys

FILES = [("wobble.html", "index.html"), ("wobble.js", "wobble.js"), ("wobble.wasm", "wobble.wasm"),
         ("wobble.data", "wobble.data")]
TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
         ".data": "application/octet-stream", ".json": "application/json", ".png": "image/png"}


def write_site(build, site):
    os.makedirs(site, exist_ok=True)
    raw_total = gz_total = 0
    rows = []
    for src, dst in FILES:
        src_path = os.path.join(build, src)
        dst_path = os.path.join(site, dst)
        shutil.copyfile(src_path, dst_path)
        with open(dst_path, "rb") as f:
            data = f.read()
        # mtime 0: the same build writes the same bytes.
        packed = gzip.compress(data, compresslevel=9, mtime=0)
        with open(dst_path + ".gz", "wb") as f:
            f.write(packed)
        raw_total += len(data)
        gz_total += len(packed)
        rows.append((dst, len(data), len(packed)))
    print(f"web site in {site}:")
    for name, raw, packed in rows:
        print(f"  {name:<12} {raw / 1024:9.1f} KiB  {packed / 1024:9.1f} KiB gzip")
    print(f"  {'total':<12} {raw_total / 1024:9.1f} KiB  {gz_total / 1024:9.1f} KiB gzip")


class Handler(http.server.SimpleHTTPRequestHandler):
    quiet = False

    def send_head(self):
        path = self.translate_path(self.path.split("?", 1)[0])
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        ext = os.path.splitext(path)[1]
        gz = path + ".gz"
        use_gz = "gzip" in self.headers.get("Accept-Encoding", "") and os.path.isfile(gz)
        target = gz if use_gz else path
        if not os.path.isfile(target):
            self.send_error(404, "not found")
            return None
        f = open(target, "rb")
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        if use_gz:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        return f

    def log_message(self, fmt, *args):
        if not self.quiet:
            super().log_message(fmt, *args)


def serve(site, port, quiet):
    Handler.quiet = quiet
    handler = lambda *a, **k: Handler(*a, directory=site, **k)  # noqa: E731
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as httpd:
        print(f"http://127.0.0.1:{httpd.server_address[1]}/", flush=True)
        try:
            httpd.serve_forever()
        except KeyboardInterrupt:
            pass


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    sub = parser.add_subparsers(dest="cmd", required=True)
    s = sub.add_parser("site")
    s.add_argument("build")
    s.add_argument("site")
    v = sub.add_parser("serve")
    v.add_argument("site")
    v.add_argument("--port", type=int, default=8080)
    v.add_argument("--quiet", action="store_true")
    args = parser.parse_args()
    if args.cmd == "site":
        write_site(args.build, args.site)
    else:
        serve(args.site, args.port, args.quiet)
    return 0


if __name__ == "__main__":
    sys.exit(main())
