# A node that accepts every connection, reads the request and never answers.
# Prints its port on the first line, then "request" for each request it holds.
import socket
import sys
import threading

held = []


def hold(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(65536)
        if not chunk:
            return
        data += chunk
    print("request", flush=True)
    held.append(conn)  # kept open, never answered


server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(16)
print(server.getsockname()[1], flush=True)
while True:
    conn, _ = server.accept()
    threading.Thread(target=hold, args=(conn,), daemon=True).start()
