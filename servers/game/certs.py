"""Session certificates: the login service signs them, the gate accepts only its own, unexpired."""

import hashlib
import hmac
import struct
import time


class CertAuthority:
    def __init__(self, secret, timeout_seconds):
        self._secret = secret
        self._timeout = timeout_seconds

    def _signed_bytes(self, cert):
        parts = [struct.pack("<QQI", cert.user_id, cert.sign_timestamp, cert.cert_timeout)]
        for field in (cert.session_public_key, cert.username, cert.platform.encode("utf-8")):
            parts.append(struct.pack("<I", len(field)) + field)
        return b"".join(parts)

    def issue(self, cert, user_id, username, session_public_key, platform):
        cert.user_id = user_id
        cert.username = username
        cert.session_public_key = session_public_key
        if platform:
            cert.platform = platform
        cert.sign_timestamp = int(time.time())
        cert.cert_timeout = self._timeout
        cert.signature = hmac.new(self._secret, self._signed_bytes(cert), hashlib.sha256).digest()

    def verify(self, cert):
        """"ok", "unverified" (not signed here, or damaged) or "expired"."""
        if not cert.IsInitialized():
            return "unverified"
        expected = hmac.new(self._secret, self._signed_bytes(cert), hashlib.sha256).digest()
        if not hmac.compare_digest(expected, cert.signature):
            return "unverified"
        if time.time() >= cert.sign_timestamp + cert.cert_timeout:
            return "expired"
        return "ok"
