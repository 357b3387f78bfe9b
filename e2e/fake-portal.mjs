// A stand-in for the desktop portal on a private session bus: the Settings
// interface's colour scheme, which a test flips, and GlobalShortcuts, whose
// sessions and bindings it records and whose Activated signal it sends.
import dbus from 'dbus-next';
import { eventually } from './harness.mjs';

const { Message, Variant } = dbus;
const NAME = 'org.freedesktop.portal.Desktop';
const PATH = '/org/freedesktop/portal/desktop';
const SETTINGS = 'org.freedesktop.portal.Settings';
const SHORTCUTS = 'org.freedesktop.portal.GlobalShortcuts';
const SESSION = 'org.freedesktop.portal.Session';
const APPEARANCE = 'org.freedesktop.appearance';

// A caller's part of a portal object path: ":1.42" → "1_42".
const senderPart = (sender) => sender.slice(1).replaceAll('.', '_');

/**
 * Owns the portal's name on the bus at `address`. `colorScheme` is the
 * starting answer (0 none, 1 dark, 2 light); `readOne: false` answers only
 * the older Read; `shortcuts: false` leaves GlobalShortcuts out, as on
 * desktops that do not offer it; `declineBind` answers every binding as
 * cancelled; the first `silentBinds` bindings are never answered, as a
 * dialog nobody closes.
 */
export async function startPortal(address, { colorScheme = 0, readOne = true, shortcuts = true, declineBind = false, silentBinds = 0 } = {}) {
  const bus = dbus.sessionBus({ busAddress: address });
  let scheme = new Variant('u', colorScheme);
  const sessions = new Map(); // session path → { sender, shortcuts: [{ id, trigger }] }
  const closed = [];
  const requestsClosed = [];
  let unanswered = silentBinds;

  const reply = (msg, signature = '', body = []) => bus.send(Message.newMethodReturn(msg, signature, body));
  const refuse = (msg, name, text) => bus.send(Message.newError(msg, name, text));
  // A Request object's answer, sent after the method returned its path.
  const respond = (msg, token, results, code = 0) => {
    const path = `${PATH}/request/${senderPart(msg.sender)}/${token}`;
    reply(msg, 'o', [path]);
    setTimeout(() => bus.send(Message.newSignal(path, 'org.freedesktop.portal.Request', 'Response', 'ua{sv}', [code, results])), 20);
  };

  const settings = {
    ReadOne: (msg) => (msg.body[0] === APPEARANCE && msg.body[1] === 'color-scheme' ? reply(msg, 'v', [scheme]) : refuse(msg, 'org.freedesktop.portal.Error.NotFound', 'no such setting')),
    Read: (msg) => (msg.body[0] === APPEARANCE && msg.body[1] === 'color-scheme' ? reply(msg, 'v', [new Variant('v', scheme)]) : refuse(msg, 'org.freedesktop.portal.Error.NotFound', 'no such setting')),
  };
  const globalShortcuts = {
    CreateSession(msg) {
      const options = msg.body[0];
      const session = `${PATH}/session/${senderPart(msg.sender)}/${options.session_handle_token.value}`;
      sessions.set(session, { sender: msg.sender, shortcuts: [] });
      respond(msg, options.handle_token.value, { session_handle: new Variant('s', session) });
    },
    BindShortcuts(msg) {
      const [session, list, , options] = msg.body;
      const entry = sessions.get(session);
      if (!entry) return refuse(msg, 'org.freedesktop.portal.Error.InvalidArgument', 'no such session');
      // The person closed the desktop's dialog without binding anything.
      if (declineBind) return respond(msg, options.handle_token.value, {}, 1);
      if (unanswered > 0) {
        unanswered -= 1;
        return reply(msg, 'o', [`${PATH}/request/${senderPart(msg.sender)}/${options.handle_token.value}`]);
      }
      entry.shortcuts = list.map(([id, props]) => ({ id, trigger: props.preferred_trigger?.value ?? null, description: props.description?.value ?? null }));
      const bound = entry.shortcuts.map((s) => [s.id, { description: new Variant('s', s.description ?? ''), trigger_description: new Variant('s', s.trigger ?? '') }]);
      respond(msg, options.handle_token.value, { shortcuts: new Variant('a(sa{sv})', bound) });
    },
  };

  bus.addMethodHandler((msg) => {
    if (msg.interface === SETTINGS && msg.path === PATH && settings[msg.member] && (readOne || msg.member !== 'ReadOne')) {
      settings[msg.member](msg);
      return true;
    }
    if (shortcuts && msg.interface === SHORTCUTS && msg.path === PATH && globalShortcuts[msg.member]) {
      globalShortcuts[msg.member](msg);
      return true;
    }
    if (msg.interface === 'org.freedesktop.portal.Request' && msg.member === 'Close' && msg.path?.startsWith(`${PATH}/request/`)) {
      requestsClosed.push(msg.path);
      reply(msg);
      return true;
    }
    if (msg.interface === SESSION && msg.member === 'Close' && sessions.delete(msg.path)) {
      closed.push(msg.path);
      reply(msg);
      return true;
    }
    if (msg.path === PATH || msg.path?.startsWith(`${PATH}/`)) {
      refuse(msg, 'org.freedesktop.DBus.Error.UnknownMethod', `no method ${msg.interface}.${msg.member}`);
      return true;
    }
    return false;
  });
  await bus.requestName(NAME, 0);

  const bindings = () => [...sessions.entries()].flatMap(([session, e]) => e.shortcuts.map((s) => ({ session, ...s })));
  return {
    bindings,
    closed,
    /** Request objects the program closed (a request it stopped waiting for). */
    requestsClosed,
    /** How many bindings were left unanswered so far. */
    silenced: () => silentBinds - unanswered,
    /** Changes the colour scheme and says so, as the desktop's settings do; `value` may be any variant. */
    setColorScheme(value) {
      scheme = value instanceof Variant ? value : new Variant('u', value);
      bus.send(Message.newSignal(PATH, SETTINGS, 'SettingChanged', 'ssv', [APPEARANCE, 'color-scheme', scheme]));
    },
    /** The desktop saw the trigger of the shortcut `id` pressed. */
    async activate(id) {
      const binding = await eventually(() => bindings().find((b) => b.id === id), `a binding of ${id}`);
      bus.send(Message.newSignal(PATH, SHORTCUTS, 'Activated', 'osta{sv}', [binding.session, id, BigInt(Date.now()), {}]));
    },
    stop: () => bus.disconnect(),
  };
}
