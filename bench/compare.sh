#!/usr/bin/env bash
# morvane-convert against cat (the copy limit) and against the tr pipeline that computes
# the same ".cat to .fxi" result, on 256 MiB of program text; each the median of several
# runs, in four ways: from a file to a file beside it, to /dev/null, from a pipe, and into
# a file flushed to disk (-o, against cat and tr followed by sync of their output). Then
# the conversion core alone, on 64 MiB in memory, against a memcpy of the same bytes
# (conversion_bench, where Google Benchmark is there), the fastest of several runs.
# The targets, each said met or MISSED at the end: the filter at most twice the time of
# cat to a file and from a pipe, and at least twice as fast as tr (on tmpfs, where writing
# costs least, the hardest); the core at least 6 GB/s each way by its fastest path, and at
# least half the speed of the copy.
#   bench/compare.sh [BUILD_DIR]      (default: build; RUNS=7 SIZE_MIB=256 TMPDIR=...)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
runs=${RUNS:-7}
size_mib=${SIZE_MIB:-256}
filter=$build/cli/morvane-convert
sample=$build/bench/make_sample_text
for tool in "$filter" "$sample"; do
  [ -x "$tool" ] || { echo "compare.sh: $tool is missing; build first" >&2; exit 1; }
done
# The runs start in the working folder.
filter=$(cd "$(dirname "$filter")" && pwd)/$(basename "$filter")

work=$(mktemp -d "${TMPDIR:-/tmp}/morvane-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$sample" cat $((size_mib << 20)) >"$work/in.cat"

# The 76 pairs (.cat code, .fxi code) as printed for users, in ascending .cat order.
pairs=(
  94 168 128 200 129 201 130 153 131 171 132 188 134 156 135 222
  136 172 137 137 138 234 139 235 140 152 141 237 142 238 143 239
  147 196 148 223 150 206 152 143 154 208 155 141 157 135 159 136
  160 181 161 187 162 140 163 169 164 185 165 134 166 161 167 162
  168 163 172 225 174 224 175 226 176 184 178 194 179 195 180 203
  181 204 184 191 187 221 192 210 193 211 194 212 195 213 196 214
  197 215 198 216 199 217 200 218 201 219 202 220 204 160 208 205
  210 180 213 164 215 165 217 175 218 148 219 202 220 245 222 244
  223 132 226 139 227 150 238 227 241 228 242 229 243 230 244 231
  245 232 246 233 252 155 253 197
)
cat_codes='' fxi_codes=''
for ((i = 0; i < ${#pairs[@]}; i += 2)); do
  cat_codes+=$(printf '\\%03o' "${pairs[i]}")
  fxi_codes+=$(printf '\\%03o' "${pairs[i + 1]}")
done
export cat_codes fxi_codes

# What is timed: for each way, the same work done by cat, by the tr pipeline and by the
# filter; each run by bash in the working directory.
filter_path="'$filter'"
tr_delete="LC_ALL=C tr -d '\\000\\267'"
tr_pairs="LC_ALL=C tr \"\$cat_codes\" \"\$fxi_codes\""
ways=("to a file" "to /dev/null" "from a pipe" "with -o")
tools=(cat tr morvane-convert)
# command_for WAY TOOL: the command line.
command_for() {
  case $1:$2 in
    "to a file:cat") echo "cat in.cat >out" ;;
    "to a file:tr") echo "$tr_delete <in.cat | $tr_pairs >out" ;;
    "to a file:morvane-convert") echo "$filter_path cat-to-fxi in.cat >out" ;;
    "to /dev/null:cat") echo "cat in.cat >/dev/null" ;;
    "to /dev/null:tr") echo "$tr_delete <in.cat | $tr_pairs >/dev/null" ;;
    "to /dev/null:morvane-convert") echo "$filter_path cat-to-fxi in.cat >/dev/null" ;;
    "from a pipe:cat") echo "cat in.cat | cat >/dev/null" ;;
    "from a pipe:tr") echo "cat in.cat | $tr_delete | $tr_pairs >/dev/null" ;;
    "from a pipe:morvane-convert") echo "cat in.cat | $filter_path cat-to-fxi >/dev/null" ;;
    "with -o:cat") echo "cat in.cat >out && sync out" ;;
    "with -o:tr") echo "$tr_delete <in.cat | $tr_pairs >out && sync out" ;;
    "with -o:morvane-convert") echo "$filter_path cat-to-fxi in.cat -o out --force" ;;
  esac
}

# The median time of `runs` runs of a command, after one run that fills the caches.
median_seconds() {
  local command=$1 times=() start end
  (cd "$work" && bash -c "$command")
  for ((r = 0; r < runs; r++)); do
    rm -f "$work/out"
    start=$EPOCHREALTIME
    (cd "$work" && bash -c "$command")
    end=$EPOCHREALTIME
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')")
  done
  printf '%s\n' "${times[@]}" | sort -g | sed -n "$(((runs + 1) / 2))p"
}

# Both ways give the same bytes.
(cd "$work" && bash -c "$(command_for "to a file" tr)" && mv out by_tr &&
  bash -c "$(command_for "to a file" morvane-convert)" && cmp -s by_tr out && rm by_tr) ||
  { echo "compare.sh: the tr pipeline and morvane-convert disagree" >&2; exit 1; }

declare -A seconds
for way in "${ways[@]}"; do
  for tool in "${tools[@]}"; do
    seconds[$way:$tool]=$(median_seconds "$(command_for "$way" "$tool")")
  done
done

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
fs=$(df -PT "$work" | awk 'NR == 2 { print $2 }')
echo "$size_mib MiB of .cat program text, median of $runs runs; $(nproc) x $cpu; files on $fs;"
echo "load average $(cut -d ' ' -f 1-3 /proc/loadavg) at the end"
echo "the tr pipeline's output equals morvane-convert's"
echo "targets of morvane-convert: at most 2x the time of cat (to a file, from a pipe), at least 2x the speed of tr"
printf '%-13s %-16s %8s %6s %12s %12s  %s\n' way command seconds MB/s "time vs cat" "speed vs tr" targets
for way in "${ways[@]}"; do
  for tool in "${tools[@]}"; do
    awk -v way="$way" -v tool="$tool" -v s="${seconds[$way:$tool]}" -v mib="$size_mib" \
      -v cat="${seconds[$way:cat]}" -v tr="${seconds[$way:tr]}" '
      BEGIN {
        targets = ""
        # Time against cat is a target to a file and from a pipe only.
        if (tool == "morvane-convert" && (way == "to a file" || way == "from a pipe"))
          targets = sprintf("cat: %s, tr: %s", s <= 2 * cat ? "met" : "MISSED",
                            tr >= 2 * s ? "met" : "MISSED")
        else if (tool == "morvane-convert")
          targets = sprintf("tr: %s", tr >= 2 * s ? "met" : "MISSED")
        printf "%-13s %-16s %8.3f %6.0f %11.2fx %11.2fx  %s\n", way, tool, s, mib * 1.048576 / s,
               s / cat, tr / s, targets
      }'
  done
done

# The targets one by one: "met" or "MISSED", and what was measured.
verdicts=()
verdict() {  # WHAT MET(0/1) MEASURED
  local word=MISSED
  [ "$2" = 1 ] && word=met
  verdicts+=("$(printf '%-6s  %-66s %s' "$word" "$1" "$3")")
}
for way in "to a file" "from a pipe"; do
  ratio=$(awk -v s="${seconds[$way:morvane-convert]}" -v c="${seconds[$way:cat]}" 'BEGIN { printf "%.2f", s / c }')
  verdict "filter $way: at most 2x the time of cat" "$(awk -v r="$ratio" 'BEGIN { print (r <= 2) }')" \
    "${ratio}x"
done
for way in "${ways[@]}"; do
  ratio=$(awk -v s="${seconds[$way:morvane-convert]}" -v t="${seconds[$way:tr]}" 'BEGIN { printf "%.2f", t / s }')
  verdict "filter $way, files on $fs: at least 2x the speed of tr" \
    "$(awk -v r="$ratio" 'BEGIN { print (r >= 2) }')" "${ratio}x"
done

core=$build/bench/conversion_bench
if [ -x "$core" ]; then
  # Program text, 64 MiB, each direction by every path, and the copy; the fastest of 7
  # runs, as the machine may be busy with other work.
  "$core" --benchmark_filter='BM_ConvertCodes/.*/kind:1/bytes:67108864/|BM_Copy/bytes:67108864' \
    --benchmark_repetitions=7 --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$work/core.json" 2>/dev/null ||
    { echo "compare.sh: $core failed" >&2; exit 1; }
  # Lines "WHAT MET MEASURED": per direction the fastest path the processor offers.
  while IFS=$'\t' read -r what met measured; do
    verdict "$what" "$met" "$measured"
  done < <(python3 - "$work/core.json" <<'PY'
import json, sys
runs = [b for b in json.load(open(sys.argv[1]))['benchmarks'] if b.get('aggregate_name') == 'min']
# Bytes per second of the fastest run, from its processor time.
seconds_per_unit = {'ns': 1e-9, 'us': 1e-6, 'ms': 1e-3, 's': 1.0}
def speed_of(b):
    size = int(dict(part.split(':') for part in b['run_name'].split('/')[1:])['bytes'])
    return size / (b['cpu_time'] * seconds_per_unit[b['time_unit']])
copy = next(speed_of(b) for b in runs if b['name'].startswith('BM_Copy'))
fastest = {}
for b in runs:
    if not b['name'].startswith('BM_ConvertCodes'):
        continue
    fields = dict(part.split(':') for part in b['run_name'].split('/')[1:])
    direction, path = fields['direction'], int(fields['path'])
    if direction not in fastest or path > fastest[direction][0]:
        fastest[direction] = (path, b)
for direction, (path, b) in sorted(fastest.items()):
    label = b['label'].replace(' program text', ',')
    speed = speed_of(b) / 1e9
    print(f"core {label}: at least 6 GB/s\t{int(speed >= 6)}\t{speed:.2f} GB/s")
    print(f"core {label}: at least half a copy\t{int(speed >= copy / 2e9)}\t"
          f"{speed:.2f} GB/s, copy {copy / 1e9:.2f} GB/s")
PY
)
else
  echo "(no $core: the core's targets need Google Benchmark, libbenchmark-dev)"
fi
echo
echo "targets:"
printf '  %s\n' "${verdicts[@]}"
