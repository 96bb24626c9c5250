#!/usr/bin/python3
"""The browser page's speed in a headless Chromium, beside the native core's: the
conversion of program text by the WebAssembly core (with the copies of the text into and out
of its memory), the whole "Convert!" (the source pane read, converted, the result pane
filled), and one typed key in a pane that holds a program of a given size.

    bench/web_bench.py BUILD_DIR WEB_BUILD_DIR      (SIZE_MIB=10 RUNS=7)
"""
import json
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / 'tests' / 'web'))
import page_test  # noqa: E402  (the tests' server and browser)

RUNS = int(os.environ.get('RUNS', '7'))
SIZE = int(os.environ.get('SIZE_MIB', '10')) << 20


def median_ms(driver, script, *args):
    return statistics.median(driver.execute_script(script, *args) for _ in range(RUNS))


def native_ms(build, sample):
    """The native core on the same text, each path the processor offers, from its benchmark
    (libbenchmark-dev), scaled from its 64 MiB inputs to ours."""
    bench = pathlib.Path(build) / 'bench' / 'conversion_bench'
    if not bench.exists():
        return {}
    result = subprocess.run([str(bench), '--benchmark_filter=BM_ConvertCodes/direction:0/kind:1/bytes:67108864/.*',
                             '--benchmark_format=json', f'--benchmark_repetitions={RUNS}',
                             '--benchmark_report_aggregates_only=true'],
                            stdout=subprocess.PIPE, check=True, text=True)
    paths = {}
    for run in json.loads(result.stdout)['benchmarks']:
        if run.get('aggregate_name') == 'median':
            paths[run['label'].split()[-1]] = SIZE / run['bytes_per_second'] * 1000
    return paths


def main():
    build, web_build = sys.argv[1], sys.argv[2]
    work = pathlib.Path(tempfile.mkdtemp(prefix='mv.bench.'))
    sample = work / 'sample.cat'
    with sample.open('wb') as out:
        subprocess.run([f'{build}/bench/make_sample_text', 'cat', str(SIZE)], stdout=out, check=True)
    site = page_test.Site(pathlib.Path(web_build) / 'web' / 'site')
    driver = page_test.start_browser()
    try:
        page = page_test.PageDriver(driver)
        page.open(site.url)
        page.drop_file('txtProg1', sample)
        page.wait_until(lambda: driver.execute_script(
            'return window.morvanePage.txtProg[1].area.value.length') > SIZE * 0.9, 'the sample did not load')
        core = median_ms(driver, '''
            const page = window.morvanePage, codes = page.txtProg[1].codes();
            const start = performance.now();
            page.core.convert(codes, 0);
            return performance.now() - start;''')
        inside = median_ms(driver, '''
            const page = window.morvanePage;
            page.core.put(page.txtProg[1].codes());
            const start = performance.now();
            page.core.m._morvane_convert(0);
            return performance.now() - start;''')
        whole = median_ms(driver, '''
            const page = window.morvanePage, start = performance.now();
            page.CmdConvert_Click();
            void page.txtProg[2].area.scrollHeight;
            return performance.now() - start;''')
        print(f'page: {SIZE >> 20} MiB of .cat program text to .fxi in Chromium, median of {RUNS}')
        print(f'  WebAssembly core, copies in and out included  {core:8.1f} ms')
        print(f'  WebAssembly core alone (codes in its memory)  {inside:8.1f} ms')
        print(f'  Convert! with both panes                      {whole:8.1f} ms')
        for path, ms in native_ms(build, sample).items():
            print(f'  native core, {path:5} path                     {ms:8.1f} ms   (page core: {core / ms:.1f} x, alone: {inside / ms:.1f} x)')
        for kib in (0, 64, 256):
            page.open(site.url)
            driver.execute_script('window.morvanePage.txtProg[1].setCodes(arguments[0])',
                                  sample.read_bytes()[:kib << 10].decode('latin-1'))
            page.click('txtProg1')
            driver.execute_script('const a = window.morvanePage.txtProg[1].area; a.setSelectionRange(a.value.length / 2, a.value.length / 2)')
            times = []
            for _ in range(RUNS):
                start = time.perf_counter()
                driver.execute_cdp_cmd('Input.insertText', {'text': 'x'})
                # The key's work and the layout it causes.
                driver.execute_script('void window.morvanePage.txtProg[1].area.scrollHeight')
                times.append((time.perf_counter() - start) * 1000)
            print(f'  one typed key in a pane of {kib:4} KiB (round trip) {statistics.median(times):8.1f} ms')
    finally:
        page_test.stop_browser(driver)
        site.stop()
        for file in work.iterdir():
            file.unlink()
        work.rmdir()


if __name__ == '__main__':
    main()
