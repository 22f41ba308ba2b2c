// A static file server for build/web on 127.0.0.1: `node serve.mjs FOLDER PORT` (port 0: any
// free one; the line "serving http://127.0.0.1:PORT/" says which), with a few routes of its own
// for the browser test's web requests.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.svg': 'image/svg+xml', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json', '.json': 'application/json',
};

// What /endless has sent, and whether its client went away.
export const endless = { sent: 0, closed: false };

export function serve(folder, port = 0) {
  const root = normalize(folder) + sep;
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    // For the browser test: /echo answers a POST with its body and check header, 201.
    if (path === '/echo' && request.method === 'POST') {
      let body = '';
      request.on('data', (chunk) => { body += chunk; });
      request.on('end', () => {
        response.writeHead(201, { 'Content-Type': 'application/json' });
        response.end(JSON.stringify({ body, check: request.headers['x-carpool-check'] || null }));
      });
      return;
    }
    // /endless sends 16 KiB every 20 ms until the client goes; endless.sent says how much went.
    if (path === '/endless') {
      response.writeHead(200, { 'Content-Type': 'application/octet-stream' });
      endless.sent = 0;
      const chunk = Buffer.alloc(16 * 1024, 120);
      const timer = setInterval(() => { response.write(chunk); endless.sent += chunk.length; }, 20);
      request.on('close', () => { clearInterval(timer); endless.closed = true; });
      response.on('close', () => { clearInterval(timer); endless.closed = true; });
      return;
    }
    // /silent never answers.
    if (path === '/silent') return;
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (!file.startsWith(root)) { response.writeHead(403).end(); return; }
    try {
      const body = await readFile(file);
      response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
      response.end(body);
    } catch {
      response.writeHead(404).end('not found');
    }
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const server = await serve(process.argv[2] || '.', Number(process.argv[3] || 8080));
  console.log(`serving http://127.0.0.1:${server.address().port}/`);
}
