// Serves the web page's folder on localhost with the cross-origin isolation headers the
// engine's shared input ring needs, each file compressed (brotli or gzip, as the browser
// accepts) and revalidated by its ETag, so a reload fetches nothing that has not changed.
// `node web/serve.mjs [folder] [port] [--no-isolation]`; port 0 picks one; --no-isolation
// leaves the isolation headers out, as many hosts do.
import { createHash } from 'node:crypto';
import { readFile, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.json': 'application/json',
};
const COMPRESSED = new Set(['.html', '.js', '.css', '.svg', '.wasm', '.json']);

// file -> { mtime, etag, body, br, gzip }: each file read and compressed once while unchanged.
const cache = new Map();

async function load(file) {
  const { mtimeMs } = await stat(file);
  const known = cache.get(file);
  if (known && known.mtime === mtimeMs) return known;
  const body = await readFile(file);
  const entry = {
    mtime: mtimeMs,
    etag: `"${createHash('sha1').update(body).digest('base64url')}"`,
    body,
    br: null,
    gzip: null,
  };
  if (COMPRESSED.has(extname(file))) {
    entry.br = brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 9 } });
    entry.gzip = gzipSync(body, { level: 9 });
  }
  cache.set(file, entry);
  return entry;
}

// Starts serving root on 127.0.0.1; resolves to the server once it listens.
export function serve(root, port, { isolation = true } = {}) {
  const base = resolve(root);
  const server = createServer(async (request, response) => {
    const headers = { 'Cache-Control': 'no-cache', Vary: 'Accept-Encoding' };
    if (isolation) {
      headers['Cross-Origin-Opener-Policy'] = 'same-origin';
      headers['Cross-Origin-Embedder-Policy'] = 'require-corp';
    }
    let entry;
    let file;
    try {
      const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
      file = normalize(join(base, path.endsWith('/') ? path + 'index.html' : path));
      if (!file.startsWith(base + sep)) throw new Error('outside the folder');
      entry = await load(file);
    } catch {
      response.writeHead(404, headers).end('not found');
      return;
    }
    headers['Content-Type'] = TYPES[extname(file)] || 'application/octet-stream';
    headers.ETag = entry.etag;
    if (request.headers['if-none-match'] === entry.etag) {
      response.writeHead(304, headers).end();
      return;
    }
    const accepted = String(request.headers['accept-encoding'] || '');
    let body = entry.body;
    if (entry.br && /\bbr\b/.test(accepted)) {
      headers['Content-Encoding'] = 'br';
      body = entry.br;
    } else if (entry.gzip && /\bgzip\b/.test(accepted)) {
      headers['Content-Encoding'] = 'gzip';
      body = entry.gzip;
    }
    headers['Content-Length'] = body.length;
    response.writeHead(200, headers).end(request.method === 'HEAD' ? undefined : body);
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const isolation = !args.includes('--no-isolation');
  const [root = 'build-web/site', port = '8080'] = args.filter((arg) => !arg.startsWith('--'));
  const server = await serve(root, Number(port), { isolation });
  console.log(`Tavik's page: http://localhost:${server.address().port}/ (Ctrl-C ends)`);
}
