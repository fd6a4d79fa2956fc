#!/bin/sh
# The game ends its loop cleanly (exit status 0) on SIGTERM and SIGINT.
# usage: signal_test.sh GAME SIGNAL
game=$1
sig=$2
# A background job starts with SIGINT ignored; a game run from a terminal
# does not.
env --default-signal=INT "$game" &
pid=$!
# Long enough for the start-up and the load, also under the sanitizers.
sleep 4
if ! kill -0 "$pid" 2>/dev/null; then
    echo "the game exited before the signal"
    exit 1
fi
kill -"$sig" "$pid"
# A hung game ignores nothing but KILL; give it 20 s.
i=0
while kill -0 "$pid" 2>/dev/null; do
    i=$((i + 1))
    if [ "$i" -gt 200 ]; then
        kill -KILL "$pid"
        echo "the game did not stop on $sig"
        exit 1
    fi
    sleep 0.1
done
wait "$pid"
status=$?
echo "exit status $status"
exit "$status"
