#!/usr/bin/python3
"""Reference game server for tests and the demo, on 127.0.0.1.

One port serves the login service (register, log in, signed session certificates and the gate
list) and the gate (certificate check, role list, create and select role, the script tunnel).
Prints the port it listens on as the first line of standard output and stops on SIGTERM or SIGINT.

Script tunnel: every script message is echoed back as MSG_TYPE_LUA_MESSAGE_TO_CLIENT with the same
id and data, except two ids this server reserves:
  BROADCAST_ID  data is a decimal count N: N messages (id BROADCAST_ID, data "0".."N-1") in one send;
  RAW_FRAME_ID  data is a big-endian opcode and a payload: sent back as one frame, as it stands.

Fault modes (--fault), for testing the client: refuse (the port is bound but nothing listens),
silent (never answers), drip (answers one byte at a time), mid-frame (sends half of its first answer
and closes), bad-length (answers with a frame whose length is 1), burst (sends --burst-count tunnel
messages in one send as soon as a client connects).
"""

import argparse
import json
import os
import signal
import socket
import socketserver
import sys
import threading
import time

BROADCAST_ID = 900
RAW_FRAME_ID = 901
MAX_BROADCAST = 10000
FAULTS = ("none", "refuse", "silent", "drip", "mid-frame", "bad-length", "burst")


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--pb-dir", required=True, help="folder of the generated *_pb2.py modules")
    parser.add_argument("--port", type=int, default=0, help="port to listen on (0: the system picks)")
    parser.add_argument("--accounts", help="accounts file (JSON); without it accounts live in memory")
    parser.add_argument("--secret-file", help="key that signs certificates; without it a random key per run")
    parser.add_argument("--cert-timeout", type=int, default=3600, help="certificate lifetime in seconds")
    parser.add_argument("--gate", action="append", default=[], help="HOST:PORT of a gate to list (default: this server)")
    parser.add_argument("--fault", choices=FAULTS, default="none")
    parser.add_argument("--burst-count", type=int, default=3)
    parser.add_argument("--record", help="append one JSON line per decoded client message to this file")
    return parser.parse_args()


ARGS = parse_args()
sys.path.insert(0, ARGS.pb_dir)

import auth_pb2  # noqa: E402
import client_cmd_id_pb2 as cmd  # noqa: E402
import client_pb2  # noqa: E402
from google.protobuf import json_format  # noqa: E402

import wire  # noqa: E402
from accounts import AccountStore  # noqa: E402
from certs import CertAuthority  # noqa: E402


class Recorder:
    """What the server decoded from each client message; passwords are replaced by their length."""

    def __init__(self, path):
        self._path = path
        self._lock = threading.Lock()  # guards the file

    def record(self, opcode, message, complete, extra=None):
        if not self._path:
            return
        entry = {
            "opcode": opcode,
            "type": message.DESCRIPTOR.full_name,
            "complete": complete,
            "fields": json_format.MessageToDict(message, preserving_proto_field_name=True),
        }
        if extra:
            entry.update(extra)
        with self._lock, open(self._path, "a", encoding="utf-8") as f:
            f.write(json.dumps(entry, sort_keys=True) + "\n")


def parse(message_class, data):
    """(message, complete): the message as far as it decodes, and whether all required fields came."""
    message = message_class()
    try:
        message.MergeFromString(data)
    except Exception:  # malformed bytes: treated as an empty message
        return message_class(), False
    return message, message.IsInitialized()


class Connection:
    def __init__(self, server, sock):
        self.server = server
        self.sock = sock
        self.user_id = None
        self.selected_role = None
        self.answered = False  # whether the first answer went out (for the one-shot faults)

    # Sending, shaped by the fault mode.
    def send(self, opcode, message=None, raw=None):
        data = raw if raw is not None else message.SerializeToString()
        self.send_bytes(wire.encode_frame(opcode, data))

    def send_bytes(self, frame):
        fault = ARGS.fault
        first = not self.answered
        self.answered = True
        if fault == "silent":
            return
        if fault == "drip":
            for i in range(len(frame)):
                self.sock.sendall(frame[i:i + 1])
                time.sleep(0.002)
            return
        if fault == "mid-frame" and first:
            self.sock.sendall(frame[: max(1, len(frame) // 2)])
            raise wire.BrokenStream("closing mid-frame")
        if fault == "bad-length" and first:
            self.sock.sendall(b"\x01" + frame[1:3])
            return
        self.sock.sendall(frame)

    def serve(self):
        if ARGS.fault == "burst":
            frames = [wire.encode_frame(cmd.MSG_TYPE_LUA_MESSAGE_TO_CLIENT, self.tunnel(i + 1, b"burst %d" % i))
                      for i in range(ARGS.burst_count)]
            self.sock.sendall(b"".join(frames))
        handlers = {
            cmd.MSG_TYPE_LOGIN_REQ: self.on_login,
            cmd.MSG_TYPE_REGISTER_ACCOUNT_REQ: self.on_register,
            cmd.MSG_TYPE_AUTH_REQ: self.on_auth,
            cmd.MSG_TYPE_CREATE_ROLE_REQUEST: self.on_create_role,
            cmd.MSG_TYPE_SELECT_ROLE: self.on_select_role,
            cmd.MSG_TYPE_LUA_MESSAGE_TO_GAME_SERVER: self.on_script_message,
            cmd.MSG_TYPE_LUA_MESSAGE_TO_SOCIAL_SERVER: self.on_script_message,
        }
        while True:
            opcode, data = wire.read_frame(self.sock)
            handler = handlers.get(opcode)
            if handler:
                handler(opcode, data)

    @staticmethod
    def tunnel(message_id, data):
        return client_pb2.lua_message_msg(message_id=message_id, data=data, compressed=False).SerializeToString()

    def on_register(self, opcode, data):
        request, complete = parse(auth_pb2.c_register_account_req_msg, data)
        self.server.recorder.record(opcode, request_without(request, "encrypted_password"), complete,
                                    {"password_length": len(request.encrypted_password)})
        ok = complete and self.server.accounts.register(request.username, request.encrypted_password)
        ack = auth_pb2.c_register_account_ack_msg
        self.send(cmd.MSG_TYPE_REGISTER_ACCOUNT_ACK, ack(result=ack.RESULE_OK if ok else ack.RESULT_EXISTED_USERNAME))

    def on_login(self, opcode, data):
        request, complete = parse(auth_pb2.c_login_req_msg, data)
        info, info_complete = parse(auth_pb2.c_login_req_msg.info, request.encrypted_info)
        self.server.recorder.record(opcode, request_without(request, "encrypted_info"), complete, {
            "info": {"password_length": len(info.password.encode("utf-8")),
                     "session_public_key": info.session_public_key.decode("utf-8", "replace")},
            "info_complete": info_complete})
        ack = auth_pb2.c_login_ack_msg()
        user_id = None
        if complete and info_complete:
            user_id = self.server.accounts.check(request.username, info.password.encode("utf-8"))
        if user_id is None:
            ack.result = ack.RESULT_ERROR_USERNAME_PASSWORD
        else:
            ack.result = ack.RESULE_OK
            self.server.authority.issue(ack.session_cert, user_id, request.username, info.session_public_key,
                                        request.platform)
            for host, port in self.server.gates:
                ack.gate_addresses.add(host=host, port=port)
        self.send(cmd.MSG_TYPE_LOGIN_ACK, ack)

    def on_auth(self, opcode, data):
        request, complete = parse(auth_pb2.c_auth_req_msg, data)
        self.server.recorder.record(opcode, request, complete)
        ack = auth_pb2.c_auth_ack_msg
        verdict = self.server.authority.verify(request.session_cert) if request.HasField("session_cert") else "unverified"
        results = {"ok": ack.RESULT_OK, "expired": ack.RESULT_SESSION_CERT_TIMEOUT,
                   "unverified": ack.RESULT_SESSION_CERT_SIGNATURE_UNVERIFIED}
        self.send(cmd.MSG_TYPE_AUTH_ACK, ack(result=results[verdict]))
        if verdict == "ok":
            self.user_id = request.session_cert.user_id
            self.send_role_list()

    def send_role_list(self):
        notify = client_pb2.role_list_notify_msg(max_role_number=3)
        for role in self.server.accounts.roles(self.user_id):
            notify.roles.add(**role)
        self.send(cmd.MSG_TYPE_ROLE_LIST_NTF, notify)

    def on_create_role(self, opcode, data):
        request, complete = parse(client_pb2.create_role_request_msg, data)
        self.server.recorder.record(opcode, request, complete)
        result = client_pb2.create_role_result_msg
        if self.user_id is None or not complete:
            self.send(cmd.MSG_TYPE_CREATE_ROLE_RESULT, result(success=False, error_code=result.eNOTSESSION))
            return
        role_id, reason = self.server.accounts.create_role(self.user_id, request.role_name, request.role_type,
                                                           request.role_career, request.role_sex)
        if role_id is None:
            code = result.eRENAME if reason == "name" else result.eCHARFULL
            self.send(cmd.MSG_TYPE_CREATE_ROLE_RESULT, result(success=False, error_code=code))
            return
        self.send(cmd.MSG_TYPE_CREATE_ROLE_RESULT, result(success=True, role_id=role_id))
        self.send_role_list()

    def on_select_role(self, opcode, data):
        request, complete = parse(client_pb2.select_role_request_msg, data)
        self.server.recorder.record(opcode, request, complete)
        if self.user_id is not None and complete:
            if any(r["id"] == request.role_id for r in self.server.accounts.roles(self.user_id)):
                self.selected_role = request.role_id

    def on_script_message(self, opcode, data):
        message, complete = parse(client_pb2.lua_message_msg, data)
        self.server.recorder.record(opcode, message, complete)
        if not complete or self.selected_role is None:
            return
        if message.message_id == BROADCAST_ID:
            count = int(message.data) if message.data.isdigit() else 0
            count = min(count, MAX_BROADCAST)
            frames = [wire.encode_frame(cmd.MSG_TYPE_LUA_MESSAGE_TO_CLIENT, self.tunnel(BROADCAST_ID, b"%d" % i))
                      for i in range(count)]
            self.send_bytes(b"".join(frames))
        elif message.message_id == RAW_FRAME_ID and len(message.data) >= 2:
            self.send(int.from_bytes(message.data[:2], "big"), raw=message.data[2:])
        else:
            self.send(cmd.MSG_TYPE_LUA_MESSAGE_TO_CLIENT, raw=self.tunnel(message.message_id, message.data))


def request_without(message, field):
    """A copy without one field, for records that must not hold a secret."""
    copy = type(message)()
    copy.CopyFrom(message)
    copy.ClearField(field)
    return copy


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        try:
            Connection(self.server, self.request).serve()
        except (wire.BrokenStream, OSError):
            pass


class GameServer(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())

    if ARGS.fault == "refuse":
        sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        sock.bind(("127.0.0.1", ARGS.port))
        print(sock.getsockname()[1], flush=True)
        stop.wait()
        sock.close()
        return 0

    server = GameServer(("127.0.0.1", ARGS.port), Handler)
    port = server.server_address[1]
    secret = open(ARGS.secret_file, "rb").read() if ARGS.secret_file else os.urandom(32)
    server.accounts = AccountStore(ARGS.accounts)
    server.authority = CertAuthority(secret, ARGS.cert_timeout)
    server.recorder = Recorder(ARGS.record)
    server.gates = [(h, int(p)) for h, p in (g.rsplit(":", 1) for g in ARGS.gate)] or [("127.0.0.1", port)]
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    print(port, flush=True)
    stop.wait()
    server.shutdown()
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
