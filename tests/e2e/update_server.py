#!/usr/bin/env python3
"""The update check's test server on 127.0.0.1.

It records the bytes of every request it gets (up to and including the empty line) in the files
REQUESTS.1, REQUESTS.2, ... and answers each with the given status and body, then closes; with
--silent it answers nothing and keeps the connection open until it is ended. The port it listens
on is written to PORT_FILE once it listens.

  update_server.py --port-file PORT_FILE --requests REQUESTS [--port N]
                   (--status CODE --body TEXT | --silent)
"""
import argparse
import os
import socket
import threading


def read_request(connection):
    data = b""
    while b"\r\n\r\n" not in data:
        block = connection.recv(4096)
        if not block:
            break
        data += block
    return data


def serve(connection, number, args):
    with connection:
        request = read_request(connection)
        with open(f"{args.requests}.{number}", "wb") as out:
            out.write(request)
        if args.silent:
            while connection.recv(4096):
                pass
            return
        reason = {200: "OK", 404: "Not Found"}.get(args.status, "Status")
        reply = f"HTTP/1.0 {args.status} {reason}\r\nContent-Type: text/plain\r\n\r\n{args.body}"
        connection.sendall(reply.encode("ascii"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--requests", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--status", type=int, default=200)
    parser.add_argument("--body", default="")
    parser.add_argument("--silent", action="store_true")
    args = parser.parse_args()

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", args.port))
    listener.listen(8)
    with open(args.port_file + ".tmp", "w") as out:
        out.write(str(listener.getsockname()[1]))
    # Renamed into place, so that a reader never sees half a number.
    os.replace(args.port_file + ".tmp", args.port_file)
    number = 0
    while True:
        connection, _ = listener.accept()
        number += 1
        threading.Thread(target=serve, args=(connection, number, args), daemon=True).start()


if __name__ == "__main__":
    main()
