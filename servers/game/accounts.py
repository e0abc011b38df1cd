"""The login service's accounts and their roles, kept in one JSON file that the server owns.

Passwords are stored as salted PBKDF2-SHA256 digests, never as they arrive.

Run as a program, it adds an account to such a file before the server starts, reading the password
from the first line of standard input (so it appears on no command line):

  accounts.py FILE USERNAME [--role NAME]... [--kind N]
"""

import argparse
import hashlib
import hmac
import json
import os
import sys
import threading

ITERATIONS = 20000
MAX_ROLES = 3


def _digest(password, salt):
    return hashlib.pbkdf2_hmac("sha256", password, salt, ITERATIONS).hex()


class AccountStore:
    def __init__(self, path):
        self._path = path
        self._lock = threading.Lock()  # guards _data and the file
        self._data = {"next_user_id": 1000, "next_role_id": 1, "accounts": {}}
        if path and os.path.exists(path):
            with open(path, "r", encoding="utf-8") as f:
                self._data = json.load(f)

    def _save(self):
        if not self._path:
            return
        temporary = self._path + ".tmp"
        with open(temporary, "w", encoding="utf-8") as f:
            json.dump(self._data, f, indent=1, sort_keys=True)
        os.replace(temporary, self._path)

    @staticmethod
    def _key(username):
        return username.hex()

    def register(self, username, password):
        """False when the name is taken or empty."""
        with self._lock:
            key = self._key(username)
            if not username or key in self._data["accounts"]:
                return False
            salt = os.urandom(16)
            self._data["accounts"][key] = {
                "user_id": self._data["next_user_id"],
                "salt": salt.hex(),
                "digest": _digest(password, salt),
                "roles": [],
            }
            self._data["next_user_id"] += 1
            self._save()
            return True

    def check(self, username, password):
        """The user id when the password matches, else None."""
        with self._lock:
            account = self._data["accounts"].get(self._key(username))
            if account is None:
                return None
            digest = _digest(password, bytes.fromhex(account["salt"]))
            return account["user_id"] if hmac.compare_digest(digest, account["digest"]) else None

    def roles(self, user_id):
        with self._lock:
            return [dict(r) for r in self._account(user_id)["roles"]]

    def create_role(self, user_id, name, role_type, career, sex):
        """(role id, None) or (None, reason) with reason "name" or "full"."""
        with self._lock:
            for account in self._data["accounts"].values():
                if any(r["name"] == name for r in account["roles"]):
                    return None, "name"
            roles = self._account(user_id)["roles"]
            if len(roles) >= MAX_ROLES:
                return None, "full"
            role_id = self._data["next_role_id"]
            self._data["next_role_id"] += 1
            roles.append({"id": role_id, "name": name, "type": role_type, "sex": sex,
                          "career": career, "level": 1})
            self._save()
            return role_id, None

    def _account(self, user_id):
        for account in self._data["accounts"].values():
            if account["user_id"] == user_id:
                return account
        raise KeyError(user_id)


def main():
    parser = argparse.ArgumentParser(description="Add an account (password from standard input) and its roles.")
    parser.add_argument("file", help="the accounts file (JSON), made when missing")
    parser.add_argument("username")
    parser.add_argument("--role", action="append", default=[], help="a role to create for the account")
    parser.add_argument("--kind", type=int, default=1, help="type, career and sex of the roles")
    args = parser.parse_args()
    password = sys.stdin.readline().rstrip("\r\n").encode("utf-8")
    if not password:
        print("accounts: no password on standard input", file=sys.stderr)
        return 1
    store = AccountStore(args.file)
    username = args.username.encode("utf-8")
    if not store.register(username, password):
        print("accounts: the name %s is taken or empty" % args.username, file=sys.stderr)
        return 1
    user_id = store.check(username, password)
    for name in args.role:
        role_id, reason = store.create_role(user_id, name, args.kind, args.kind, args.kind)
        if role_id is None:
            print("accounts: cannot create role %s (%s)" % (name, reason), file=sys.stderr)
            return 1
    print("accounts: added %s (user %d) with %d role(s) to %s" % (args.username, user_id, len(args.role), args.file))
    return 0


if __name__ == "__main__":
    sys.exit(main())
