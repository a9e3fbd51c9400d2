#!/usr/bin/env bash
# What scripts/start-client (the run command's last step) starts, with the built
# client and demo device in a fresh home: with nothing configured the demo,
# the client's session, task store and preferences in a folder of that run
# only and its link handler where the desktop looks for it; beside a client
# that already runs or is starting, the demo's own client; the run's folder
# gone whether the client or the demo stops first, and only after the client
# when the script alone is ended; with a portal host in sdk.ini no demo, and
# the client's data in its usual folder.
# Usage: start_client_test.sh SCRIPT BUILD_FOLDER
set -uo pipefail
script=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
home=$work/home
failures=0

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
# The fresh home and nothing else of this environment.
fresh_env=(env -i HOME="$home" PATH="$PATH" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen
  NAS_SDK_SECURE_STORE=file NAS_UPDATE_FEED_HOST=http://127.0.0.1:9)

# child PARENT NAME: the process id of PARENT's child program NAME.
child() {
  ps -o pid=,comm= --ppid "$1" | awk -v name="$2" '$2 == name { print $1 }'
}

# until_gone PID: waits until the process has ended.
until_gone() {
  for _ in $(seq 600); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  fail "process $1 did not end"
}

# answers SOCKET: whether a client listens on its single-instance socket (a
# file that a client which died left takes no connection).
answers() {
  python3 -c '
import socket, sys
with socket.socket(socket.AF_UNIX) as probe:
    probe.connect(sys.argv[1])
' "$1" 2>/dev/null
}

# expect_all_ended NAME SESSION: nothing that the script started in its
# session outlives it.
expect_all_ended() {
  for _ in $(seq 50); do
    kill -0 -- "-$2" 2>/dev/null || return 0
    sleep 0.1
  done
  fail "$1: what the script started outlived it: $(ps -o pid=,comm= -g "$2" | tr '\n' ' ')"
  kill -KILL -- "-$2" 2>/dev/null
}

# start NAME [VARIABLE=VALUE...]: runs the script in a session of its own until
# the client has registered its link handler and opened its task store; then
# ends it as $ending says: "logout" (the default) ends the session as a
# desktop's logout would, "script-killed" ends the script alone, "demo-quit"
# and "demo-killed" stop the demo device first (the console's "quit" or
# killed) and then close the client. Its output goes to $work/NAME.out.
start() {
  local name=$1
  shift
  mkdir -p "$work/$name/tmp"
  rm -f "$home/.local/share/applications/quelbar-url-handler.desktop"
  setsid "${fresh_env[@]}" TMPDIR="$work/$name/tmp" "$@" \
    bash "$script" "$build" > "$work/$name.out" 2>&1 < /dev/null &
  local session=$!
  for _ in $(seq 1200); do
    [ -e "$home/.local/share/applications/quelbar-url-handler.desktop" ] \
      && [ -n "$(find "$work/$name/tmp" "$home/.local/share" -path '*/zantrix/db.sqlite' 2>/dev/null)" ] && break
    kill -0 "$session" 2>/dev/null || break
    sleep 0.1
  done
  # What the client holds while it runs.
  find "$work/$name/tmp" -path '*/zantrix/db.sqlite' > "$work/$name.run-data" 2>/dev/null
  find "$home/.local/share" -path '*/zantrix/db.sqlite' > "$work/$name.home-data" 2>/dev/null
  find "$work/$name/tmp" -name instance -type s > "$work/$name.run-socket" 2>/dev/null
  if answers "$work/runtime/quelbar-instance"; then touch "$work/$name.usual-socket"; fi
  [ -e "$home/.local/share/applications/quelbar-url-handler.desktop" ] || fail "$name: no link handler in the desktop's folder"
  local demo client
  demo=$(child "$session" nas_demo_device)
  client=$(child "$session" nas_client)
  case ${ending:-logout} in
    logout)
      kill -TERM -- "-$session" 2>/dev/null
      ;;
    script-killed)
      kill -TERM "$session"
      wait "$session" 2>/dev/null
      if [ -n "$client" ] && kill -0 "$client" 2>/dev/null; then
        fail "$name: the client outlived its script"
        kill -KILL "$client"
      fi
      ;;
    demo-*)
      if [ -z "$demo" ] || [ -z "$client" ]; then
        fail "$name: the demo device or its client does not run"
        kill -TERM -- "-$session" 2>/dev/null
      else
        case $ending in
          demo-quit) echo quit > "$(find "$work/$name/tmp" -name console -type p)" ;;
          demo-killed) kill -KILL "$demo" ;;
        esac
        until_gone "$demo"
        kill -TERM "$client"
      fi
      ;;
  esac
  wait "$session" 2>/dev/null
  expect_all_ended "$name" "$session"
}

# expect_demo NAME: the demo ran, the client's data lay in the run's folder alone and went with it.
expect_demo() {
  local name=$1
  grep -q '^Demo console' "$work/$name.out" || fail "$name: no demo started"
  [ -s "$work/$name.run-data" ] || fail "$name: the task store is not in the run's folder"
  [ -s "$work/$name.home-data" ] && fail "$name: the task store is in the home's data folder: $(cat "$work/$name.home-data")"
  [ -z "$(ls -A "$work/$name/tmp")" ] || fail "$name: the run's folder stays: $(ls -A "$work/$name/tmp")"
}

start first-demo
expect_demo first-demo
# A second run starts signed out: nothing of the first run's session is left to read.
start second-demo
expect_demo second-demo

# The demo device stops before its client, or the script alone is ended (a
# kill of it): the client ends first, and the run's folder goes all the same.
for ending in demo-quit demo-killed script-killed; do
  start "$ending"
  expect_demo "$ending"
done
ending=

# expect_own_socket NAME: the demo's client listened in the run's folder, not
# on the usual socket that another client holds or is about to take.
expect_own_socket() {
  [ -s "$work/$1.run-socket" ] || fail "$1: the demo's client did not take a socket of its own in the run's folder"
}

# A client that died left its socket file, which takes no connection: the
# next run's client is the only one, and takes the usual socket, where the
# link handler finds it. The earlier cases' clients may have left one already.
[ -S "$work/runtime/quelbar-instance" ] || python3 -c '
import socket, sys
socket.socket(socket.AF_UNIX).bind(sys.argv[1])
' "$work/runtime/quelbar-instance"
[ -S "$work/runtime/quelbar-instance" ] || fail "after-a-dead-client: no socket file left behind"
start after-a-dead-client
expect_demo after-a-dead-client
[ -s "$work/after-a-dead-client.run-socket" ] && fail "after-a-dead-client: the leftover socket file was taken for a running client"
[ -e "$work/after-a-dead-client.usual-socket" ] || fail "after-a-dead-client: the client did not answer on the usual socket"

# Beside a client that already runs, the demo's client opens its own window
# instead of handing over to that client, which goes on. The earlier cases'
# clients left their socket file behind: the running client is up only once
# it answers there.
setsid "${fresh_env[@]}" TMPDIR="$work" NAS_SDK_PORTAL_HOST=127.0.0.1:9 NAS_SDK_DATA_DIR="$work/running-data" \
  "$build/nas_pc/nas_client" \
  > "$work/running-client.out" 2>&1 < /dev/null &
running=$!
for _ in $(seq 1200); do
  answers "$work/runtime/quelbar-instance" && break
  kill -0 "$running" 2>/dev/null || break
  sleep 0.1
done
answers "$work/runtime/quelbar-instance" || fail "beside-a-running-client: the running client does not answer"
start beside-a-running-client
expect_demo beside-a-running-client
expect_own_socket beside-a-running-client
kill -0 "$running" 2>/dev/null || fail "beside-a-running-client: the running client ended"
kill -TERM "$running"
wait "$running" 2>/dev/null

# Beside a client that is still starting (a program of that name that has not
# opened its socket yet), the same: by the time the demo's client starts, that
# one would answer on the usual socket and take its launch.
mkdir -p "$work/starting"
ln -s "$(command -v sleep)" "$work/starting/nas_client"
"${fresh_env[@]}" TMPDIR="$work" "$work/starting/nas_client" 600 &
starting=$!
start beside-a-starting-client
expect_demo beside-a-starting-client
expect_own_socket beside-a-starting-client
kill -TERM "$starting"
wait "$starting" 2>/dev/null

# With a client that takes a moment to end and then reports whether its data
# folder was still there: the run's folder goes only after the client has
# ended, however the script is ended, and also when a signal comes just after
# the client was started, or just after the run's folder was made, before the
# script could have set anything up for it. Those signals are sent by a debug
# trap of the script's shell (its BASH_ENV) before the step that follows.
stand_in=$work/stand-in
mkdir -p "$stand_in/testing" "$stand_in/nas_pc"
ln -s "$(realpath "$build/testing/nas_demo_device")" "$stand_in/testing/nas_demo_device"
cat > "$stand_in/nas_pc/nas_client" <<'EOF'
#!/usr/bin/env bash
# Told to end, it ends half a second later, and says whether its data folder was there then.
trap 'sleep 0.5; if [ -d "$NAS_SDK_DATA_DIR" ]; then echo kept; else echo gone; fi > "$ENDED"; exit 0' TERM
mkdir -p "$HOME/.local/share/applications" "$NAS_SDK_DATA_DIR/zantrix"
touch "$HOME/.local/share/applications/quelbar-url-handler.desktop" "$NAS_SDK_DATA_DIR/zantrix/db.sqlite"
for _ in $(seq 600); do sleep 0.1; done
EOF
chmod +x "$stand_in/nas_pc/nas_client"
# signal_when NAME CONDITION: a BASH_ENV that sends the script a TERM before
# the first step at which CONDITION holds; the scripts that it runs go without.
signal_when() {
  printf 'unset BASH_ENV\ntrap '\''if [ -z "${signalled:-}" ] && %s; then signalled=1; kill -TERM $$; fi'\'' DEBUG\n' \
    "$2" > "$work/$1.bash"
}
# Once a second program was started in the background: the demo, then the client.
signal_when client-started '{ [ -z "${!:-}" ] || [ -n "${first_started:-}" ] || first_started=$!; [ -n "${!:-}" ] && [ "$!" != "$first_started" ]; }'
# Once the run's folder is there.
signal_when folder-made 'compgen -G "$TMPDIR/*" > /dev/null'

for ending in logout script-killed; do
  build=$stand_in start "slow-end-$ending" ENDED="$work/slow-end-$ending.ended"
  [ "$(cat "$work/slow-end-$ending.ended" 2>/dev/null)" = kept ] \
    || fail "slow-end-$ending: the run's folder went before the client ended"
  [ -z "$(ls -A "$work/slow-end-$ending/tmp")" ] || fail "slow-end-$ending: the run's folder stays"
done
# signalled NAME: runs the script with the stand-in client and the BASH_ENV
# NAME.bash, which ends it by itself; nothing it started may outlive it, nor
# the run's folder.
signalled() {
  mkdir -p "$work/$1"
  setsid "${fresh_env[@]}" TMPDIR="$work/$1" BASH_ENV="$work/$1.bash" ENDED="$work/$1.ended" \
    bash "$script" "$stand_in" > "$work/$1.out" 2>&1 < /dev/null &
  local session=$!
  wait "$session"
  expect_all_ended "$1" "$session"
  # The client, told to end as it starts, may end before it could report.
  [ "$(cat "$work/$1.ended" 2>/dev/null || echo kept)" = kept ] || fail "$1: the run's folder went before the client ended"
  [ -z "$(ls -A "$work/$1")" ] || fail "$1: the run's folder stays: $(ls -A "$work/$1")"
}
signalled client-started
signalled folder-made
ending=

mkdir -p "$home/.config/nas_client"
printf 'portalHost=127.0.0.1:9\n' > "$home/.config/nas_client/sdk.ini"
start configured
grep -q '^Demo console' "$work/configured.out" && fail "configured: the demo started over the host in sdk.ini"
[ -s "$work/configured.home-data" ] || fail "configured: the task store is not in the home's data folder"

if [ "$failures" -ne 0 ]; then
  for out in "$work"/*.out; do echo "--- ${out##*/}"; tail -n 20 "$out"; done
  exit 1
fi
echo "all cases passed"
