#!/usr/bin/env bash
# Brings the whole local service up and down, each part stopped by its PID:
# the HTTPS/WebSocket service, then Kamailio (when its launcher exists), then
# the media peer (when its binary exists).
#   local-service.sh start <bindir>        start in the background, wait until ready
#   local-service.sh stop                  stop what start started
#   local-service.sh foreground <bindir>   run in the foreground until Ctrl-C
#   local-service.sh run <bindir> CMD...   start, run CMD with VOXLINE_CONFIG set, stop
# Environment: VOXLINE_SERVICE_DIR (runtime folder, default
# ~/.local/share/voxline-service), VOXLINE_SERVICE_ADDRESS (127.0.0.1),
# VOXLINE_SERVICE_PORT (18443; 0 picks a free port), VOXLINE_SIP_ADDRESS
# (127.0.0.1: the registrar's WSS port 5071 is fixed, so instances differ by address).
# The client's stage override is written to <runtime>/client-config.json.
set -euo pipefail
# The logs and run-time files are this user's alone (they name the control interface).
umask 077

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
RUNTIME="${VOXLINE_SERVICE_DIR:-$HOME/.local/share/voxline-service}"
ADDRESS="${VOXLINE_SERVICE_ADDRESS:-127.0.0.1}"
PORT="${VOXLINE_SERVICE_PORT:-18443}"
SIP_ADDRESS="${VOXLINE_SIP_ADDRESS:-127.0.0.1}"
SIP_LAUNCHER="$ROOT/service/sip/kamailio-launch.sh"
MEDIA_PEER_NAME="voxline-media-peer"

say() { printf '\033[1;34m-->\033[0m %s\n' "$*" >&2; }

alive() { [[ -n "${1:-}" ]] && kill -0 "$1" 2>/dev/null; }

stop_pid_file() {
  local file="$1" pid
  [[ -f "$file" ]] || return 0
  pid="$(cat "$file")"
  if alive "$pid"; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 50); do alive "$pid" || break; sleep 0.1; done
    alive "$pid" && kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -f "$file"
}

write_client_config() {
  # The local stage with every URL moved to the running service and its CA.
  python3 - "$ROOT/config/local.json" "$RUNTIME/http.ready" "$RUNTIME/client-config.json" "$SIP_ADDRESS" <<'PY'
import json, sys
stage, ready, out, sip = sys.argv[1:5]
desc = json.load(open(ready))
host = "%s:%d" % (desc["address"], desc["port"])
def move(v):
    if isinstance(v, str): return v.replace("127.0.0.1:18443", host)
    if isinstance(v, list): return [move(x) for x in v]
    return v
config = {k: move(v) for k, v in json.load(open(stage)).items()}
config["caFile"] = desc["caFile"]
config["sipServer"] = sip
# The registrar answers STUN on its own address (port 3478).
config["stunServers"] = [v.replace("127.0.0.1:3478", sip + ":3478") for v in config.get("stunServers", [])]
json.dump(config, open(out, "w"), indent=2)
PY
}

start_http() {
  local bin="$1"
  mkdir -p "$RUNTIME"
  stop_pid_file "$RUNTIME/http.pid"
  rm -f "$RUNTIME/http.ready"
  "$bin/voxline-service" --runtime-dir "$RUNTIME" --address "$ADDRESS" --port "$PORT" \
    --ready-file "$RUNTIME/http.ready" >"$RUNTIME/http.log" 2>&1 &
  echo $! >"$RUNTIME/http.pid"
  for _ in $(seq 300); do
    [[ -f "$RUNTIME/http.ready" ]] && break
    if ! alive "$(cat "$RUNTIME/http.pid")"; then
      cat "$RUNTIME/http.log" >&2
      echo "voxline-service did not start" >&2
      return 1
    fi
    sleep 0.1
  done
  [[ -f "$RUNTIME/http.ready" ]] || { echo "voxline-service did not get ready" >&2; return 1; }
  write_client_config
  local url ca
  url="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["baseUrl"])' "$RUNTIME/http.ready")"
  ca="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["caFile"])' "$RUNTIME/http.ready")"
  say "local service: $url (WSS on the same port: /ws/notify, /ws/chat), CA file $ca"
  say "control token and PID: $RUNTIME/http.ready"
}

start_others() {
  local bin="$1"
  if [[ -x "$SIP_LAUNCHER" ]]; then
    say "SIP registrar through $SIP_LAUNCHER"
    "$SIP_LAUNCHER" start --runtime "$RUNTIME" --address "$SIP_ADDRESS" \
      --users "$ROOT/service/fixtures/demo/sip_users.json"
  fi
  if [[ -x "$bin/$MEDIA_PEER_NAME" ]]; then
    stop_pid_file "$RUNTIME/media.pid"
    "$bin/$MEDIA_PEER_NAME" --runtime-dir "$RUNTIME" --service-file "$RUNTIME/http.ready" \
      --sip-address "$SIP_ADDRESS" --users "$ROOT/service/fixtures/demo/sip_users.json" >"$RUNTIME/media.log" 2>&1 &
    echo $! >"$RUNTIME/media.pid"
    say "media peer: PID $(cat "$RUNTIME/media.pid"): echo test at 900, calls on POST /_control/media/call (log $RUNTIME/media.log)"
  fi
}

stop_all() {
  stop_pid_file "$RUNTIME/media.pid"
  if [[ -x "$SIP_LAUNCHER" ]]; then "$SIP_LAUNCHER" stop --runtime "$RUNTIME" --address "$SIP_ADDRESS" || true; fi
  stop_pid_file "$RUNTIME/http.pid"
}

cmd="${1:-}"; shift || true
case "$cmd" in
  start)
    start_http "${1:?bindir}"
    start_others "$1"
    ;;
  stop)
    stop_all
    ;;
  foreground)
    bin="${1:?bindir}"
    trap stop_all EXIT
    trap 'exit 130' INT TERM
    start_http "$bin"
    start_others "$bin"
    cat "$RUNTIME/http.log"
    say "running; Ctrl-C stops"
    while alive "$(cat "$RUNTIME/http.pid" 2>/dev/null)"; do sleep 1; done
    ;;
  run)
    bin="${1:?bindir}"; shift
    trap stop_all EXIT
    start_http "$bin"
    start_others "$bin"
    # The client runs as a child so that a TERM or HUP sent to this script
    # (not only Ctrl-C, which reaches the whole group) closes it too, before
    # the service it talks to goes down.
    VOXLINE_CONFIG="$RUNTIME/client-config.json" "$@" &
    client=$!
    trap 'kill -TERM "$client" 2>/dev/null || true' TERM INT HUP
    rc=0
    while alive "$client"; do wait "$client" || rc=$?; done
    exit "$rc"
    ;;
  *)
    echo "usage: local-service.sh start|stop|foreground|run <bindir> [command...]" >&2
    exit 2
    ;;
esac
