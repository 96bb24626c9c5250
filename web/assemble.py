#!/usr/bin/env python3
"""Puts the page together: the files for a web server in one folder, with the service
worker's cache named by the version and a digest of the files, and the same page as one
HTML file (style, scripts, the module with its .wasm and the icon inside), which works when
opened from disk, where no service worker and no fetch of a file beside it work."""
import argparse
import base64
import hashlib
import json
import pathlib
import shutil
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--version', required=True)
    parser.add_argument('--core', required=True, type=pathlib.Path)
    parser.add_argument('--core-single', required=True, type=pathlib.Path)
    parser.add_argument('--site', required=True, type=pathlib.Path)
    parser.add_argument('--single', required=True, type=pathlib.Path)
    parser.add_argument('sources', nargs='+', type=pathlib.Path)
    args = parser.parse_args()

    sources = {path.name: path for path in args.sources}
    worker_name = 'service_worker.js'
    core_wasm = args.core.with_suffix('.wasm')
    served = {name: path for name, path in sources.items() if name != worker_name}
    worker_template = sources[worker_name]
    served['morvane_core.js'] = args.core
    served['morvane_core.wasm'] = core_wasm

    digest = hashlib.sha256()
    for name in sorted(served) + [worker_name]:
        path = served.get(name, worker_template)
        digest.update(name.encode() + b'\0' + path.read_bytes() + b'\0')
    cache_version = f'{args.version}-{digest.hexdigest()[:16]}'

    if args.site.exists():
        shutil.rmtree(args.site)
    args.site.mkdir(parents=True)
    for name, path in served.items():
        shutil.copyfile(path, args.site / name)
    # The page's address is its folder; the worker keeps that too.
    files = ['./'] + sorted(name for name in served if name != 'index.html')
    worker = sources[worker_name].read_text(encoding='utf-8')
    worker = worker.replace('@CACHE_VERSION@', cache_version).replace('@PAGE_FILES@', json.dumps(files))
    (args.site / worker_name).write_text(worker, encoding='utf-8')

    page = sources['index.html'].read_text(encoding='utf-8')

    def replace_once(old, new):
        nonlocal page
        if page.count(old) != 1:
            sys.exit(f'assemble.py: index.html must hold {old!r} once')
        page = page.replace(old, new)

    def inline_script(path):
        # A script's text inside <script> must not end the element early.
        return '<script>' + path.read_text(encoding='utf-8').replace('</script', '<\\/script') + '</script>'

    icon = base64.b64encode(sources['morvane_32.png'].read_bytes()).decode()
    replace_once('<link rel="manifest" href="manifest.webmanifest">\n', '')
    replace_once('<link rel="apple-touch-icon" href="morvane_256.png">\n', '')
    replace_once('href="morvane_32.png"', f'href="data:image/png;base64,{icon}"')
    replace_once('<link rel="stylesheet" href="morvane.css">',
                 '<style>' + sources['morvane.css'].read_text(encoding='utf-8') + '</style>')
    replace_once('<script src="morvane_core.js"></script>', inline_script(args.core_single))
    replace_once('<script src="morvane.js"></script>', inline_script(sources['morvane.js']))
    args.single.write_text(page, encoding='utf-8')


if __name__ == '__main__':
    main()
