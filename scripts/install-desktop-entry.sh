#!/usr/bin/env bash
# Installs the client's desktop entry (and its icon) for the current user, so
# that notifications, the launcher badge and link handlers find the client.
#   scripts/install-desktop-entry.sh <client binary>
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BIN="${1:?usage: install-desktop-entry.sh <client binary>}"
BIN="$(readlink -f "$BIN")"
DATA="${XDG_DATA_HOME:-$HOME/.local/share}"
APPS="$DATA/applications"
ICONS="$DATA/icons/hicolor/scalable/apps"
mkdir -p "$APPS" "$ICONS"

# Exec= takes the binary as one quoted argument, TryExec= as a plain string;
# both follow the entry format's escaping rules, so any folder name is safe.
python3 - "$ROOT/assets/voxline.desktop" "$APPS/voxline.desktop" "$BIN" <<'PY'
import os, sys, tempfile
template, target, binary = sys.argv[1:4]
def string_value(s):
    return s.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t").replace("\r", "\\r")
def exec_argument(s):
    inner = "".join("\\" + c if c in '"`$\\' else c for c in s)
    return string_value('"' + inner + '"')
with open(template, encoding="utf-8") as f:
    text = f.read()
text = text.replace("@EXEC@", exec_argument(binary)).replace("@TRYEXEC@", string_value(binary))
fd, tmp = tempfile.mkstemp(prefix=".voxline.desktop.", dir=os.path.dirname(target))
with os.fdopen(fd, "w", encoding="utf-8") as f:
    f.write(text)
os.chmod(tmp, 0o644)
os.replace(tmp, target)
PY
install -m 0644 "$ROOT/assets/images/logo/logo_icon.svg" "$ICONS/voxline.svg"
if command -v update-desktop-database >/dev/null 2>&1; then
  update-desktop-database -q "$APPS" || true
fi
# The client opens the links of its schemes (a second start hands them to the running one).
if command -v xdg-mime >/dev/null 2>&1; then
  for scheme in tel callto zvtel zvmsg zvspy zavotel-oauth; do
    xdg-mime default voxline.desktop "x-scheme-handler/$scheme" || true
  done
fi
echo "installed $APPS/voxline.desktop"
