#!/usr/bin/env python3
"""Checks that the committed controller GUI templates are what their generators write.

Usage: generated_templates.py <source root>
The six 4K switcher templates are written anew by tools/templates/switcher4k.py
into a scratch folder and compared byte for byte with res/; every template in
res/ is run through tools/templates/settings_keys.py (which only adds what is
missing) and must come out unchanged.
"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile

root = os.path.abspath(sys.argv[1])
tools = os.path.join(root, "tools", "templates")
failures = []
with tempfile.TemporaryDirectory() as scratch:
    os.mkdir(os.path.join(scratch, "res"))
    subprocess.run([sys.executable, os.path.join(tools, "switcher4k.py")], cwd=scratch, check=True,
                   env=dict(os.environ, PYTHONPATH=tools))
    written = sorted(os.listdir(os.path.join(scratch, "res")))
    if not written:
        failures.append("switcher4k.py wrote no template")
    for name in written:
        with open(os.path.join(scratch, "res", name), "rb") as a, open(os.path.join(root, "res", name), "rb") as b:
            if a.read() != b.read():
                failures.append(f"res/{name} is not what switcher4k.py writes")

    copies = os.path.join(scratch, "copies")
    os.mkdir(copies)
    names = sorted(os.path.basename(p) for p in glob.glob(os.path.join(root, "res", "*.zcp")))
    for name in names:
        shutil.copy(os.path.join(root, "res", name), copies)
    subprocess.run([sys.executable, os.path.join(tools, "settings_keys.py")]
                   + [os.path.join(copies, n) for n in names], cwd=scratch, check=True)
    for name in names:
        with open(os.path.join(copies, name), "rb") as a, open(os.path.join(root, "res", name), "rb") as b:
            if a.read() != b.read():
                failures.append(f"res/{name} changes when settings_keys.py runs on it")

for f in failures:
    print(f)
print(f"{len(failures)} template(s) differ from their generators" if failures else "templates match their generators")
sys.exit(1 if failures else 0)
