#!/usr/bin/python3
# A real SMTP server for the client tests: aiosmtpd (Debian package
# python3-aiosmtpd) on 127.0.0.1 with LOGIN authentication, in one of
# these modes:
#   accept     takes the message
#   refuse552  refuses the message after its final "." as too large
#   refuse451  refuses the message after its final "." for now
#   tls454     offers STARTTLS and refuses it with 454
# Usage: aiosmtpd_server.py <mode> <record file>
# Writes "port <n>" when it listens; every login attempt and every message
# it takes goes into the record file as one JSON line. Ends when its
# standard input ends.
import asyncio
import json
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

mode, record_path = sys.argv[1], sys.argv[2]


def record(entry):
    with open(record_path, "a", encoding="utf-8") as f:
        f.write(json.dumps(entry) + "\n")


def authenticate(server, session, envelope, mechanism, auth_data):
    if isinstance(auth_data, LoginPassword):
        record({"login": auth_data.login.decode("latin-1"), "password": auth_data.password.decode("latin-1")})
        return AuthResult(success=auth_data.login == b"meier" and auth_data.password == b"geheim")
    return AuthResult(success=False)


class Handler:
    async def handle_DATA(self, server, session, envelope):
        record({"from": envelope.mail_from, "to": envelope.rcpt_tos, "bytes": len(envelope.original_content or b"")})
        if mode == "refuse552":
            return "552 5.3.4 Message size exceeds fixed maximum message size"
        if mode == "refuse451":
            return "451 4.3.0 Mail server temporarily rejected message"
        return "250 Message accepted for delivery"


class RefusingTls(SMTP):
    async def smtp_STARTTLS(self, arg):
        await self.push("454 4.7.0 TLS not available due to temporary reason")


async def main():
    loop = asyncio.get_running_loop()
    cls = RefusingTls if mode == "tls454" else SMTP
    # STARTTLS is offered when a context is there; it is never used here.
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH) if mode == "tls454" else None
    server = await loop.create_server(
        lambda: cls(Handler(), authenticator=authenticate, auth_require_tls=False, tls_context=context,
                    require_starttls=False, auth_exclude_mechanism=["PLAIN"]),
        host="127.0.0.1", port=0)
    print("port", server.sockets[0].getsockname()[1], flush=True)
    await loop.run_in_executor(None, sys.stdin.read)
    server.close()


asyncio.run(main())
