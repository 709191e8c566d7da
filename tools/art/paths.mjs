// Where the pictures go: the page's assets folder beside its index.html.
import { fileURLToPath } from "node:url";

export const assetsDir = fileURLToPath (new URL ("../../plugin/ui/assets", import.meta.url));
