// A tiny static server on loopback: /ui/... serves the page folder, /fixture/... the test page.
import http from "node:http";
import { readFile } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";

const roots = {
  "/ui/": fileURLToPath(new URL("../../../plugin/ui/", import.meta.url)),
  "/fixture/": fileURLToPath(new URL("../fixtures/", import.meta.url)),
};
const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".json": "application/json",
                ".svg": "image/svg+xml", ".png": "image/png", ".webp": "image/webp", ".woff2": "font/woff2" };

function fileFor(urlPath) {
  const prefix = Object.keys(roots).find((p) => urlPath.startsWith(p));
  if (!prefix) return null;
  const root = roots[prefix];
  const file = path.resolve(root, "." + urlPath.slice(prefix.length - 1));
  return file.startsWith(root) ? file : null;
}

/** Starts the server on 127.0.0.1 at a free port; resolves with { origin, close() }. */
export async function startServer() {
  const server = http.createServer(async (req, res) => {
    const file = fileFor(decodeURIComponent(new URL(req.url, "http://127.0.0.1").pathname));
    try {
      if (!file) throw new Error("outside the served folders");
      const body = await readFile(file);
      res.writeHead(200, { "content-type": types[path.extname(file)] || "application/octet-stream", "cache-control": "no-store" });
      res.end(body);
    } catch (e) {
      res.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
