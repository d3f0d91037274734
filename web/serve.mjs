// Serves a folder on 127.0.0.1 only and prints its address; scripts/web --serve and the browser
// tests use it.   node web/serve.mjs FOLDER [PORT]    (PORT 0 or none: any free port)
import { createServer } from 'node:http';
import { createReadStream, statSync } from 'node:fs';
import { extname, join, normalize, resolve, sep } from 'node:path';

const root = resolve(process.argv[2] || 'build/web/site');
const port = Number(process.argv[3] || 0);
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
  '.json': 'application/json',
};

export function Serve(folder, listenPort = 0) {
  const base = resolve(folder);
  const server = createServer((request, response) => {
    let path;
    try { path = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname); } catch { path = null; }
    if (path === null) { response.writeHead(400).end(); return; }
    // Only files below the folder: ".." and absolute tricks end outside it and are refused.
    let file = normalize(join(base, path));
    if (file !== base && !file.startsWith(base + sep)) { response.writeHead(403).end(); return; }
    try {
      if (statSync(file).isDirectory()) file = join(file, 'index.html');
      const size = statSync(file).size;
      response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream',
                                'Content-Length': size, 'Cache-Control': 'no-cache' });
      if (request.method === 'HEAD') response.end();
      else createReadStream(file).pipe(response);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    }
  });
  return new Promise(done => server.listen(listenPort, '127.0.0.1', () => done(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const server = await Serve(root, port);
  console.log(`The game is served at http://127.0.0.1:${server.address().port}/ (Ctrl-C stops it)`);
}
