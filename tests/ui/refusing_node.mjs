// A node address that cannot be reached, on a loopback port the test owns:
// every connection is cut at once, and no other program can take the port
// while the test runs (a port assumed closed, or one just freed, can be).
import net from 'node:net';

export async function refusingNode(t) {
    const server = net.createServer((socket) => socket.destroy());
    await new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(0, '127.0.0.1', resolve);
    });
    t.after(() => new Promise((resolve) => server.close(resolve)));
    return `http://127.0.0.1:${server.address().port}`;
}
