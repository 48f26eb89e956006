# Sourced by the package tests. apt_source_uri SUITE [APT_FOLDER] prints the first URI that the
# apt sources under APT_FOLDER (default /etc/apt) give for SUITE, read as apt reads them:
# sources.list, then the files of sources.list.d in name order: *.list in the one-line format
# (options in brackets allowed), *.sources in the deb822 format (several URIs and suites a stanza, stanzas
# with "Enabled: no" skipped). Only "deb" entries count, and files of other names are not read.
# Prints nothing when no entry names the suite.
apt_source_uri() {
    local suite=$1 folder=${2:-/etc/apt}
    python3 - "$suite" "$folder" <<'PY'
import glob, os, sys

suite, folder = sys.argv[1], sys.argv[2]

def one_line(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if not words or words[0] != "deb":
                continue
            words = words[1:]
            if words and words[0].startswith("["):
                while words and not words[0].endswith("]"):
                    words = words[1:]
                words = words[1:]
            if len(words) >= 2 and words[1].rstrip("/") == suite:
                yield words[0]

def deb822(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    stanza, key = {}, None
    for line in text.splitlines() + [""]:
        if line.startswith("#"):
            continue
        if not line.strip():
            if stanza:
                if ("deb" in stanza.get("types", "").split()
                        and stanza.get("enabled", "yes").strip().lower() != "no"
                        and suite in [s.rstrip("/") for s in stanza.get("suites", "").split()]):
                    for uri in stanza.get("uris", "").split():
                        yield uri
            stanza, key = {}, None
        elif line[0] in " \t" and key:
            stanza[key] += " " + line.strip()
        elif ":" in line:
            key, value = line.split(":", 1)
            key = key.strip().lower()
            stanza[key] = value.strip()

parts = os.path.join(folder, "sources.list.d")
files = [os.path.join(folder, "sources.list")]
files += sorted(glob.glob(os.path.join(parts, "*.list")) + glob.glob(os.path.join(parts, "*.sources")))
for path in files:
    if os.path.isfile(path):
        for uri in (deb822 if path.endswith(".sources") else one_line)(path):
            print(uri)
            sys.exit(0)
PY
}
