#!/usr/bin/env python3
"""A file vault server for tests, on 127.0.0.1 only.

    vaultserver.py FOLDER

Listens on a free loopback port and prints "PORT <n>" when it accepts
connections. Both vault paths take a multipart form with the fields
UserName, Password, ProjectName and FileID:

- /HTTPFileVault/home/UploadFiles also takes one file part; the file is kept
  under its FileID (or its file name when the id is empty) and the answer is
  "OK".
- /HTTPFileVault/home/GetFile answers with the file of that FileID: from the
  files uploaded so far, else from FOLDER/store.json (an object of FileID ->
  text); 404 when there is none.

The account is FOLDER/auth.json ({"user": ..., "password": ...}); a wrong
UserName or Password is answered 401. A FileID "status-<code>" is answered
with that status, "say-<text>" with 200 and the text. While FOLDER/stall
exists every request waits before it is answered. store.json, auth.json and
stall are read at every request. Every request is appended to
FOLDER/requests.log as one JSON line (path, the form fields in the order they
came, the file parts) before it is answered.
"""

import json
import os
import re
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

FOLDER = sys.argv[1]
STORE = os.path.join(FOLDER, "store.json")
AUTH = os.path.join(FOLDER, "auth.json")
STALL = os.path.join(FOLDER, "stall")
LOG = os.path.join(FOLDER, "requests.log")
UPLOADS = {}
LOCK = threading.Lock()


def read_json(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def parse_form(content_type, body):
    match = re.search(r'boundary="?([^";]+)"?', content_type or "")
    if not match:
        return [], []
    delimiter = b"--" + match.group(1).encode()
    fields, files = [], []
    for segment in body.split(delimiter)[1:]:
        if segment.startswith(b"--"):
            break
        segment = segment[2:] if segment.startswith(b"\r\n") else segment
        head, _, content = segment.partition(b"\r\n\r\n")
        if content.endswith(b"\r\n"):
            content = content[:-2]
        disposition = ""
        for line in head.decode("utf-8", "replace").split("\r\n"):
            if line.lower().startswith("content-disposition:"):
                disposition = line
        name = re.search(r'\bname="((?:[^"\\]|\\.)*)"', disposition)
        filename = re.search(r'\bfilename="((?:[^"\\]|\\.)*)"', disposition)
        name = name.group(1) if name else ""
        if filename:
            files.append({"field": name, "filename": filename.group(1),
                          "content": content.decode("utf-8", "replace")})
        else:
            fields.append([name, content.decode("utf-8", "replace")])
    return fields, files


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body):
        if self.wfile.closed:
            return
        data = body.encode() if isinstance(body, str) else body
        self.send_response(status)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Connection", "close")
        self.end_headers()
        try:
            self.wfile.write(data)
        except OSError:
            pass  # the client gave up

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        fields, files = parse_form(self.headers.get("Content-Type"), body)
        form = dict(fields)
        with LOCK:
            with open(LOG, "a", encoding="utf-8") as log:
                log.write(json.dumps({"path": self.path, "fields": fields, "files": files}) + "\n")
        while os.path.exists(STALL):
            time.sleep(0.02)
        file_id = form.get("FileID", "")
        if file_id.startswith("status-"):
            self.answer(int(file_id[7:]), "server failed\n")
            return
        auth = read_json(AUTH)
        if form.get("UserName") != auth.get("user") or form.get("Password") != auth.get("password"):
            self.answer(401, "not allowed\n")
            return
        if file_id.startswith("say-"):
            self.answer(200, file_id[4:] + "\n")
            return
        if self.path == "/HTTPFileVault/home/UploadFiles":
            if len(files) != 1:
                self.answer(400, "one file expected\n")
                return
            with LOCK:
                UPLOADS[file_id or files[0]["filename"]] = files[0]["content"]
            self.answer(200, "OK\n")
        elif self.path == "/HTTPFileVault/home/GetFile":
            with LOCK:
                content = UPLOADS.get(file_id)
            if content is None:
                content = read_json(STORE).get(file_id)
            if content is None:
                self.answer(404, "no such file\n")
            else:
                self.answer(200, content.encode("utf-8"))
        else:
            self.answer(404, "no such page\n")


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print("PORT", server.server_address[1], flush=True)
server.serve_forever()
