import type { FamilyMessages } from '../entry';

// The data-source switcher: where tasks live, and the kinds of source.
export const familyMessages: FamilyMessages = {
  'source.label': ['Data source', 'مصدر البيانات'],
  'source.device': ['This device', 'هذا الجهاز'],
  'source.online': ['Nivora Online', 'نيفورا أونلاين'],
  'source.server': ['Server “{name}”', 'الخادم «{name}»'],
  'source.whereTitle': ['Where your data lives', 'أين تُحفظ بياناتك'],
  'source.deviceDesc': ['Only on this computer. No account needed.', 'على هذا الحاسوب فقط، دون حاجة إلى حساب.'],
  'source.onlineDesc': ['Synced across your devices by Nivora.', 'تزامنها نيفورا بين أجهزتك.'],
  'source.serverDesc': ['Synced through a server your organization runs.', 'تُزامَن عبر خادم تديره مؤسستك.'],
  'source.deviceOnly': ['Your tasks are only on this device. Back them up from Settings.', 'مهامك على هذا الجهاز فقط. انسخها احتياطيًا من الإعدادات.'],
  'source.syncFirst': ['Sync first', 'زامِن أولًا'],
  'source.checking': ['Checking the connection…', 'جارٍ التحقق من الاتصال…'],
  'source.webOnly': ['Available in the web app only', 'متاح في تطبيق الويب فقط'],
  'source.confirm.pending': [
    {
      one: '{n} change in {current} hasn’t synced yet. It stays on this device and syncs when you come back.',
      other: '{n} changes in {current} haven’t synced yet. They stay on this device and sync when you come back.',
    },
    {
      zero: 'لا تغييرات في {current} بانتظار المزامنة.',
      one: 'تغيير واحد في {current} لم يُزامَن بعد. يبقى على هذا الجهاز ويُزامَن عند عودتك.',
      two: 'تغييران في {current} لم يُزامَنا بعد. يبقيان على هذا الجهاز ويُزامَنان عند عودتك.',
      few: '{n} تغييرات في {current} لم تُزامَن بعد. تبقى على هذا الجهاز وتُزامَن عند عودتك.',
      many: '{n} تغييرًا في {current} لم تُزامَن بعد. تبقى على هذا الجهاز وتُزامَن عند عودتك.',
      other: '{n} تغيير في {current} لم تُزامَن بعد. تبقى على هذا الجهاز وتُزامَن عند عودتك.',
    },
  ],
};
