// Where the pictures go: the page's assets folder beside its index.html, and the desktop
// icons beside the other files that install the Standalone.
import { fileURLToPath } from "node:url";

export const assetsDir = fileURLToPath (new URL ("../../plugin/ui/assets", import.meta.url));
export const iconsDir = fileURLToPath (new URL ("../../packaging/linux/icons", import.meta.url));
