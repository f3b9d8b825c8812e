#!/usr/bin/env bash
# Starts and stops one Kamailio of the local service.
#   kamailio-launch.sh start|stop|foreground --runtime DIR --address 127.0.0.N [--users FILE] [--domain D] [--dump]
#                      [--owner PID]   (start: Kamailio is stopped when that process ends, e.g. a test that crashed)
# DIR is the service's runtime folder: it holds the local CA (ca.pem, ca.key,
# made here when missing) and one instance folder per address
# (DIR/kamailio-ADDRESS/) with the configuration, the leaf certificate, the
# PID file and the log. WSS listens on ADDRESS:5071, UDP on ADDRESS:5060, and
# a STUN server (Kamailio's stun module) on ADDRESS:3478.
# Instances on different addresses run side by side; stop ends only the PID
# that start recorded.
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cmd="${1:-}"; shift || true
RUNTIME=""; ADDRESS=""; USERS="$HERE/../fixtures/demo/sip_users.json"; DOMAIN="voxline.local"; DUMP=0; OWNER=""
while (($#)); do
  case "$1" in
    --runtime) RUNTIME="$2"; shift 2 ;;
    --address) ADDRESS="$2"; shift 2 ;;
    --users) USERS="$2"; shift 2 ;;
    --domain) DOMAIN="$2"; shift 2 ;;
    --dump) DUMP=1; shift ;;
    --owner) OWNER="$2"; shift 2 ;;
    *) echo "kamailio-launch: unknown argument $1" >&2; exit 2 ;;
  esac
done
[[ -n "$RUNTIME" && -n "$ADDRESS" ]] || { echo "usage: $0 start|stop|foreground --runtime DIR --address 127.0.0.N [--users FILE]" >&2; exit 2; }
[[ "$ADDRESS" =~ ^127\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}$ ]] || { echo "kamailio-launch: the address must be a loopback IPv4 address" >&2; exit 2; }
[[ "$DOMAIN" =~ ^[A-Za-z0-9.-]+$ ]] || { echo "kamailio-launch: bad domain" >&2; exit 2; }

WSS_PORT=5071
UDP_PORT=5060
STUN_PORT=3478
mkdir -p "$RUNTIME"
RUNTIME="$(cd "$RUNTIME" && pwd)"
INST="$RUNTIME/kamailio-$ADDRESS"
PIDFILE="$INST/kamailio.pid"

stop() {
  [[ -f "$PIDFILE" ]] || return 0
  local pid; pid="$(cat "$PIDFILE")"
  [[ "$pid" =~ ^[0-9]+$ ]] || { rm -f "$PIDFILE"; return 0; }
  # Only our Kamailio: the PID must still be a kamailio process of this instance.
  if kill -0 "$pid" 2>/dev/null && tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q -- "$INST/kamailio.cfg"; then
    kill -TERM "$pid"
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$pid" 2>/dev/null && kill -KILL "$pid"
  fi
  rm -f "$PIDFILE"
}

make_ca() {
  # The first server to start makes the CA; the lock keeps two starters from racing.
  exec 9>"$RUNTIME/ca.lock"
  flock 9
  if [[ ! -s "$RUNTIME/ca.pem" || ! -s "$RUNTIME/ca.key" ]]; then
    local tmp; tmp="$(mktemp -d "$RUNTIME/ca.XXXXXX")"
    openssl req -x509 -newkey rsa:2048 -nodes -days 3650 -sha256 -subj "/CN=Voxline local CA" \
      -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
      -keyout "$tmp/ca.key" -out "$tmp/ca.pem" 2>/dev/null
    chmod 600 "$tmp/ca.key"
    mv "$tmp/ca.key" "$RUNTIME/ca.key"
    mv "$tmp/ca.pem" "$RUNTIME/ca.pem"
    rmdir "$tmp"
  fi
  flock -u 9
}

make_leaf() {
  local ext="$INST/leaf.ext"
  printf 'basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\nsubjectAltName=DNS:localhost,IP:127.0.0.1,IP:%s\n' "$ADDRESS" >"$ext"
  openssl req -newkey rsa:2048 -nodes -subj "/CN=$ADDRESS" -keyout "$INST/server.key" -out "$INST/server.csr" 2>/dev/null
  openssl x509 -req -in "$INST/server.csr" -CA "$RUNTIME/ca.pem" -CAkey "$RUNTIME/ca.key" -CAcreateserial \
    -CAserial "$INST/ca.srl" -days 825 -sha256 -extfile "$ext" -out "$INST/server.pem" 2>/dev/null
  chmod 600 "$INST/server.key"
}

write_users() {
  # Digest users and forced REGISTER answers from the fixture. Values go into
  # Kamailio's configuration language, so only plain characters are accepted.
  /usr/bin/python3 - "$USERS" "$INST/users.inc" <<'PY'
import json, re, sys
reasons = {400: "Bad Request", 403: "Forbidden", 404: "Not Found", 409: "Conflict", 423: "Interval Too Brief",
           480: "Temporarily Unavailable", 500: "Server Internal Error", 503: "Service Unavailable"}
users = json.load(open(sys.argv[1], encoding="utf-8"))
lines = []
for u in users:
    login, password = str(u.get("login", "")), str(u.get("password", ""))
    if not re.fullmatch(r"[A-Za-z0-9_.+-]{1,64}", login):
        sys.exit(f"kamailio-launch: unsupported SIP login {login!r}")
    if not re.fullmatch(r"[\x21\x23-\x5b\x5d-\x7e]{1,128}", password):
        sys.exit(f"kamailio-launch: unsupported characters in the password of {login}")
    lines.append(f'$sht(users=>{login}) = "{password}";')
    err = u.get("registerError")
    if err is not None:
        code = int(err)
        if not 300 <= code <= 699:
            sys.exit(f"kamailio-launch: bad registerError for {login}")
        lines.append(f'$sht(regerr=>{login}) = "{code} {reasons.get(code, "Error")}";')
open(sys.argv[2], "w", encoding="utf-8").write("\n".join(lines) + "\n")
PY
}

prepare() {
  command -v kamailio >/dev/null || { echo "kamailio-launch: kamailio is not installed" >&2; exit 1; }
  [[ -f "$USERS" ]] || { echo "kamailio-launch: no users file $USERS" >&2; exit 1; }
  stop || true
  mkdir -p "$INST"
  make_ca
  make_leaf
  write_users
  cp "$HERE/kamailio.cfg" "$INST/kamailio.cfg"
  cat >"$INST/tls.cfg" <<TLS
[server:default]
method = TLSv1.2+
verify_certificate = no
require_certificate = no
private_key = $INST/server.key
certificate = $INST/server.pem

[client:default]
method = TLSv1.2+
verify_certificate = yes
require_certificate = yes
ca_list = $RUNTIME/ca.pem
TLS
  rm -f "$INST/kamailio_ctl" "$INST"/sipdump-*
}

kamailio_args() {
  ARGS=(-DD -E -f "$INST/kamailio.cfg" -Y "$INST" -P "$PIDFILE" -m 64 -M 8
    -A "SIP_ADDRESS=$ADDRESS" -A "WSS_PORT=$WSS_PORT" -A "UDP_PORT=$UDP_PORT" -A "STUN_PORT=$STUN_PORT"
    -A "SIP_DOMAIN=\"$DOMAIN\"" -A "CTL_SOCK=\"unix:$INST/kamailio_ctl\"" -A "TLS_CFG=\"$INST/tls.cfg\""
    -A "DUMP_DIR=\"$INST\"" -A "DUMP=$DUMP")
}

wait_ready() {
  for _ in $(seq 1 250); do
    if [[ -s "$PIDFILE" ]] && kamcmd -s "unix:$INST/kamailio_ctl" core.version >/dev/null 2>&1 \
       && (exec 3<>"/dev/tcp/$ADDRESS/$WSS_PORT") 2>/dev/null; then
      return 0
    fi
    kill -0 "$1" 2>/dev/null || { echo "kamailio-launch: kamailio exited; see $INST/kamailio.log" >&2; tail -20 "$INST/kamailio.log" >&2; return 1; }
    sleep 0.02
  done
  echo "kamailio-launch: kamailio not ready in 5 s; see $INST/kamailio.log" >&2
  return 1
}

case "$cmd" in
  start)
    prepare
    kamailio_args
    setsid kamailio "${ARGS[@]}" >"$INST/kamailio.log" 2>&1 </dev/null &
    pid=$!
    wait_ready "$pid" || { stop; exit 1; }
    if [[ "$OWNER" =~ ^[0-9]+$ ]]; then
      # A watcher that ends this Kamailio (by its PID) once the owner is gone, and ends with it.
      kpid="$(cat "$PIDFILE")"
      setsid bash -c 'while kill -0 "$1" 2>/dev/null && kill -0 "$2" 2>/dev/null; do sleep 1; done; kill -TERM "$2" 2>/dev/null' \
        watcher "$OWNER" "$kpid" </dev/null >/dev/null 2>&1 &
    fi
    echo "kamailio $(cat "$PIDFILE") wss://$ADDRESS:$WSS_PORT udp:$ADDRESS:$UDP_PORT stun:$ADDRESS:$STUN_PORT ca=$RUNTIME/ca.pem"
    ;;
  foreground)
    prepare
    kamailio_args
    echo "kamailio wss://$ADDRESS:$WSS_PORT udp:$ADDRESS:$UDP_PORT stun:$ADDRESS:$STUN_PORT ca=$RUNTIME/ca.pem" >&2
    exec kamailio "${ARGS[@]}"
    ;;
  stop)
    stop
    ;;
  *)
    echo "usage: $0 start|stop|foreground --runtime DIR --address 127.0.0.N [--users FILE]" >&2
    exit 2
    ;;
esac
