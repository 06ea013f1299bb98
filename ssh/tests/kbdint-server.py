# An SSH server that authenticates by keyboard-interactive only, with two
# prompts (one echoed) and instructions holding an escape sequence; it runs
# one command per session, printing "hello". Prints its port first, and
# ends when the process that started it is gone.

import asyncio
import os
import sys

import asyncssh


class Server(asyncssh.SSHServer):
    def begin_auth(self, username):
        return True

    def password_auth_supported(self):
        return False

    def public_key_auth_supported(self):
        return False

    def kbdint_auth_supported(self):
        return True

    def get_kbdint_challenge(self, username, lang, submethods):
        return ("", "Enter \x1b]52;c;ZXZpbA==\x07 the code", "",
                [("Code: ", False), ("Name: ", True)])

    def validate_kbdint_response(self, username, responses):
        return list(responses) == ["1234", "me"]


def session(process):
    process.stdout.write("hello\n")
    process.exit(0)


async def main():
    key = asyncssh.generate_private_key("ssh-ed25519")
    server = await asyncssh.create_server(Server, "127.0.0.1", 0, server_host_keys=[key],
                                          process_factory=session)
    print(server.sockets[0].getsockname()[1], flush=True)
    parent = os.getppid()
    while os.getppid() == parent:
        await asyncio.sleep(0.5)


asyncio.run(main())
