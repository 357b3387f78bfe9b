// A loopback TCP relay in front of a server: the program talks to the relay,
// and the journey pulls its cable (every open connection dropped, new ones
// refused) and plugs it back, as a network that goes away and returns.
import { once } from 'node:events';
import { connect, createServer } from 'node:net';

/** Starts a relay to `targetUrl` on a free loopback port; resolves {url, cut, restore, stop}. */
export async function startRelay(targetUrl) {
  const target = new URL(targetUrl);
  const sockets = new Set();
  let open = true;
  const track = (socket, peer) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
    socket.on('error', () => peer.destroy());
  };
  const server = createServer((client) => {
    if (!open) return void client.destroy();
    const upstream = connect(Number(target.port), target.hostname);
    track(client, upstream);
    track(upstream, client);
    client.pipe(upstream);
    upstream.pipe(client);
  });
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const dropAll = () => {
    for (const socket of sockets) socket.destroy();
  };
  return {
    url: `${target.protocol}//127.0.0.1:${server.address().port}`,
    cut() {
      open = false;
      dropAll();
    },
    restore() {
      open = true;
    },
    stop() {
      open = false;
      dropAll();
      return new Promise((done) => server.close(done));
    },
  };
}
