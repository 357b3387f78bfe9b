// A private session bus and a stand-in for the panel's StatusNotifierWatcher:
// it takes the items that register and reads and clicks their menus over
// com.canonical.dbusmenu, as a panel does.
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import dbus from 'dbus-next';
import { eventually, pngPixels } from './harness.mjs';

const { Interface, ACCESS_READ } = dbus.interface;
const WATCHER = 'org.kde.StatusNotifierWatcher';
const ITEM = 'org.kde.StatusNotifierItem';
const MENU = 'com.canonical.dbusmenu';

/** A `dbus-daemon --session` listening in `dir`; `stop` ends it. */
export async function startSessionBus(dir) {
  const daemon = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1', `--address=unix:path=${join(dir, 'session-bus')}`], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const address = await new Promise((ok, fail) => {
    let text = '';
    daemon.stdout.on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) ok(text.split('\n')[0].trim());
    });
    daemon.once('exit', () => fail(new Error('dbus-daemon did not start')));
  });
  return {
    address,
    async stop() {
      if (daemon.exitCode !== null || daemon.signalCode !== null) return;
      const exited = new Promise((ok) => daemon.once('exit', ok));
      daemon.kill();
      await exited;
    },
  };
}

class Watcher extends Interface {
  constructor(items) {
    super(WATCHER);
    this.items = items;
  }
  get ProtocolVersion() {
    return 0;
  }
  get IsStatusNotifierHostRegistered() {
    return true;
  }
  get RegisteredStatusNotifierItems() {
    return this.items.map((i) => `${i.service}${i.path}`);
  }
  RegisterStatusNotifierHost() {}
  StatusNotifierItemRegistered(name) {
    return name;
  }
  StatusNotifierHostRegistered() {}
}
Watcher.configureMembers({
  properties: {
    ProtocolVersion: { signature: 'i', access: ACCESS_READ },
    IsStatusNotifierHostRegistered: { signature: 'b', access: ACCESS_READ },
    RegisteredStatusNotifierItems: { signature: 'as', access: ACCESS_READ },
  },
  methods: { RegisterStatusNotifierHost: { inSignature: 's' } },
  signals: { StatusNotifierItemRegistered: { signature: 's' }, StatusNotifierHostRegistered: { signature: '' } },
});

/**
 * The icon as a panel draws it: the item's own pixmaps when it sends any,
 * else the PNG named by IconName in its IconThemePath. `tone` is "dark" or
 * "white" by the mean grey of the drawn (mostly opaque) pixels.
 */
function iconOf(name, themePath, pixmaps) {
  const [w, h, argb] = pixmaps.at(-1) ?? [];
  const image = argb
    ? { width: w, height: h, at: (x, y) => { const i = (y * w + x) * 4; return [argb[i + 1], argb[i + 2], argb[i + 3], argb[i]]; } }
    : pngPixels(readFileSync(join(themePath, `${name}.png`)));
  let sum = 0;
  let drawn = 0;
  for (let y = 0; y < image.height; y++) {
    for (let x = 0; x < image.width; x++) {
      const [r, g, b, a] = image.at(x, y);
      if (a < 128) continue;
      sum += (r + g + b) / 3;
      drawn += 1;
    }
  }
  const grey = drawn ? sum / drawn : null;
  return { name, from: argb ? 'pixmap' : 'theme path', width: image.width, height: image.height, drawn, tone: grey === null ? null : grey < 80 ? 'dark' : grey > 200 ? 'white' : 'grey' };
}

// A dbusmenu node as plain data: the properties a panel draws from.
function menuNode([id, props, children]) {
  const p = Object.fromEntries(Object.entries(props).map(([k, v]) => [k, v.value]));
  return {
    id,
    type: p.type ?? 'standard',
    label: p.label ?? '',
    enabled: p.enabled !== false,
    visible: p.visible !== false,
    toggleType: p['toggle-type'] ?? '',
    toggleState: p['toggle-state'] ?? -1,
    shortcut: p.shortcut ?? [],
    children: children.map((c) => menuNode(c.value)),
  };
}

/** Owns org.kde.StatusNotifierWatcher on the bus at `address`. */
export async function startWatcher(address) {
  const bus = dbus.sessionBus({ busAddress: address });
  const items = [];
  const watcher = new Watcher(items);
  // The registering item's own bus name is only known from the message.
  bus.addMethodHandler((msg) => {
    if (msg.interface !== WATCHER || msg.member !== 'RegisterStatusNotifierItem') return false;
    const arg = String(msg.body[0]);
    const item = arg.startsWith('/') ? { service: msg.sender, path: arg } : { service: arg, path: '/StatusNotifierItem' };
    items.push(item);
    bus.send(dbus.Message.newMethodReturn(msg, '', []));
    watcher.StatusNotifierItemRegistered(`${item.service}${item.path}`);
    return true;
  });
  bus.export('/StatusNotifierWatcher', watcher);
  await bus.requestName(WATCHER, 0);

  async function item() {
    const found = await eventually(() => items.at(-1), 'a status item to register', 30000);
    const object = await bus.getProxyObject(found.service, found.path);
    const props = object.getInterface('org.freedesktop.DBus.Properties');
    const prop = async (name) => (await props.Get(ITEM, name)).value;
    const menuPath = await prop('Menu');
    const menuObject = await bus.getProxyObject(found.service, menuPath);
    const menu = menuObject.getInterface(MENU);
    const menuProps = menuObject.getInterface('org.freedesktop.DBus.Properties');
    return {
      prop,
      /** The icon the panel would draw now. */
      // An item may leave IconPixmap out altogether, as this one does.
      icon: async () => iconOf(await prop('IconName'), await prop('IconThemePath'), await prop('IconPixmap').catch(() => [])),
      /** The menu's entries below its root, read as a panel opens it: AboutToShow first. */
      async layout() {
        await menu.AboutToShow(0);
        const [, root] = await menu.GetLayout(0, -1, []);
        return menuNode(root).children;
      },
      /** The direction the panel lays the menu out in: "ltr" or "rtl". */
      textDirection: async () => (await menuProps.Get(MENU, 'TextDirection')).value,
      /** A pointer click on the entry `id`, as a panel reports it. */
      click: (id) => menu.Event(id, 'clicked', new dbus.Variant('s', ''), Math.floor(Date.now() / 1000)),
      /** The panel's middle click on the icon. */
      secondaryActivate: () => object.getInterface(ITEM).SecondaryActivate(0, 0),
    };
  }

  return {
    items,
    item,
    stop: () => bus.disconnect(),
  };
}
