#!/bin/sh
# Runs the driver's benchmark scenarios with 8 and 4 rasteriser threads and
# prints one table: frame rate, CPU per frame, and per pass the time in
# ms with its draw calls and triangles per frame; then the frame rate again
# with the scene antialiased at level 2 (four samples), whose cost is the
# difference from the first row.
#   tools/driver/bench_table.sh [BUILD_DIR] [FRAMES]
# Run from the repository root (the game reads ./data/).
set -e
BUILD=${1:-build}
FRAMES=${2:-300}
export SDL_VIDEODRIVER=offscreen
export SDL_AUDIODRIVER=dummy
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT

COLUMNS=""
for scenario in menu wave boss; do
    for threads in 8 4; do
        column="$scenario/$threads"
        LP_NUM_THREADS=$threads "$BUILD/drovanta_driver" --bench --scenario "$scenario" \
            --frames "$FRAMES" >"$OUT/$scenario-$threads.txt"
        LP_NUM_THREADS=$threads "$BUILD/drovanta_driver" --bench --scenario "$scenario" \
            --frames "$FRAMES" --antialias 2 >"$OUT/$scenario-$threads-aa2.txt"
        COLUMNS="$COLUMNS $column:$OUT/$scenario-$threads.txt:$OUT/$scenario-$threads-aa2.txt"
    done
done

# Rows in the order first seen; each cell "value" or "ms (draws/triangles)".
awk -v columns="$COLUMNS" '
BEGIN {
    n = split(columns, specs, " ")
    for (c = 1; c <= n; ++c) {
        split(specs[c], parts, ":")
        title[c] = parts[1]
        file[c] = parts[2]
        for (; (getline line < file[c]) > 0;) {
            if (line ~ /frames per second/) { split(line, f, " "); put("fps", c, f[2]) }
            else if (line ~ /^bench: update /) { split(line, f, " "); put("update CPU ms", c, f[3]) }
            else if (line ~ /^bench: render submission /) {
                split(line, f, " "); put("render CPU ms", c, f[4])
            } else if (line ~ /^bench: rasteriser /) {
                split(line, f, " "); put("rasteriser CPU ms each", c, f[5])
            } else if (line ~ /^bench: pass /) { inTable = 1 }
            else if (inTable && line ~ /^bench: pass timings/) { inTable = 0 }
            else if (inTable) {
                k = split(line, f, " ")
                name = f[2]
                for (i = 3; i <= k - 3; ++i) name = name " " f[i]
                put("ms " name, c, sprintf("%s (%d/%d)", f[k - 2], f[k - 1], f[k]))
            }
        }
        inTable = 0
        close(file[c])
        for (; (getline line < parts[3]) > 0;) {
            if (line ~ /frames per second/) { split(line, f, " "); last = f[2] }
        }
        close(parts[3])
        put("fps antialias 2", c, last)
        last = ""
    }
    printf "%-22s", ""
    for (c = 1; c <= n; ++c) printf " %20s", title[c]
    printf "\n"
    for (r = 1; r <= rows; ++r) {
        printf "%-22s", row[r]
        for (c = 1; c <= n; ++c) {
            v = cell[row[r], c]
            printf " %20s", v == "" ? "-" : v
        }
        printf "\n"
    }
}
function put(name, c, value) {
    if (!(name in seen)) { seen[name] = 1; row[++rows] = name }
    cell[name, c] = value
}'
