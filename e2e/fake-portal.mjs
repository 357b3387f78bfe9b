// A stand-in for the desktop portal on a private session bus: the Settings
// interface's colour scheme, which a test flips.
import dbus from 'dbus-next';

const { Message, Variant } = dbus;
const NAME = 'org.freedesktop.portal.Desktop';
const PATH = '/org/freedesktop/portal/desktop';
const SETTINGS = 'org.freedesktop.portal.Settings';
const APPEARANCE = 'org.freedesktop.appearance';

/**
 * Owns the portal's name on the bus at `address`. `colorScheme` is the
 * starting answer (0 none, 1 dark, 2 light); `readOne: false` answers only
 * the older Read.
 */
export async function startPortal(address, { colorScheme = 0, readOne = true } = {}) {
  const bus = dbus.sessionBus({ busAddress: address });
  let scheme = new Variant('u', colorScheme);
  const reply = (msg, signature = '', body = []) => bus.send(Message.newMethodReturn(msg, signature, body));
  const refuse = (msg, name, text) => bus.send(Message.newError(msg, name, text));
  const settings = {
    ReadOne: (msg) => (msg.body[0] === APPEARANCE && msg.body[1] === 'color-scheme' ? reply(msg, 'v', [scheme]) : refuse(msg, 'org.freedesktop.portal.Error.NotFound', 'no such setting')),
    Read: (msg) => (msg.body[0] === APPEARANCE && msg.body[1] === 'color-scheme' ? reply(msg, 'v', [new Variant('v', scheme)]) : refuse(msg, 'org.freedesktop.portal.Error.NotFound', 'no such setting')),
  };
  bus.addMethodHandler((msg) => {
    if (msg.interface === SETTINGS && msg.path === PATH && settings[msg.member] && (readOne || msg.member !== 'ReadOne')) {
      settings[msg.member](msg);
      return true;
    }
    if (msg.path === PATH || msg.path?.startsWith(`${PATH}/`)) {
      refuse(msg, 'org.freedesktop.DBus.Error.UnknownMethod', `no method ${msg.interface}.${msg.member}`);
      return true;
    }
    return false;
  });
  await bus.requestName(NAME, 0);

  return {
    /** Changes the colour scheme and says so, as the desktop's settings do; `value` may be any variant. */
    setColorScheme(value) {
      scheme = value instanceof Variant ? value : new Variant('u', value);
      bus.send(Message.newSignal(PATH, SETTINGS, 'SettingChanged', 'ssv', [APPEARANCE, 'color-scheme', scheme]));
    },
    stop: () => bus.disconnect(),
  };
}
