#!/usr/bin/env bash
# local-service.sh run: the service comes up before the command, the command
# (the client) runs pointed at it, and both are gone afterwards.
set -euo pipefail
BIN="$1"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
# The registrar takes an address of its own (the SIP tests claim 127.0.0.100 and up).
export HOME="$TMP/home" VOXLINE_SERVICE_DIR="$TMP/runtime" VOXLINE_SERVICE_PORT=0 VOXLINE_SIP_ADDRESS=127.0.0.99
mkdir -p "$HOME"
# A runtime folder of its own, so a client running on the same desktop does not take this one's start.
export XDG_RUNTIME_DIR="$TMP/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"

"$VOXLINE_SOURCE_DIR/scripts/local-service.sh" run "$BIN" bash -c '
  set -euo pipefail
  python3 - "$VOXLINE_CONFIG" <<PY
import json, ssl, sys, urllib.request
config = json.load(open(sys.argv[1]))
ctx = ssl.create_default_context(cafile=config["caFile"])
body = json.dumps({"id": "1", "jsonrpc": "2.0", "method": "service.echo", "params": {"ok": 1}}).encode()
req = urllib.request.Request(config["zvxBackendApi"], body, {"Content-Type": "application/json"})
answer = json.load(urllib.request.urlopen(req, context=ctx))
assert answer["result"] == {"ok": 1}, answer
PY
  QT_QPA_PLATFORM=offscreen "'"$BIN"'/voxline-client" >"$VOXLINE_SERVICE_DIR/client.log" 2>&1 &
  client=$!
  echo $client >"$VOXLINE_SERVICE_DIR/client.pid"
  sleep 2
  kill -0 $client || { cat "$VOXLINE_SERVICE_DIR/client.log"; echo "the client did not stay up"; exit 1; }
  kill -TERM $client
  wait $client || true
'
service_pid="$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["pid"])' "$VOXLINE_SERVICE_DIR/http.ready")"
if kill -0 "$service_pid" 2>/dev/null; then echo "the service is still running"; exit 1; fi
if kill -0 "$(cat "$VOXLINE_SERVICE_DIR/client.pid")" 2>/dev/null; then echo "the client is still running"; exit 1; fi
[[ ! -f "$VOXLINE_SERVICE_DIR/http.pid" ]] || { echo "stale PID file"; exit 1; }
echo "ok"
