import type { FamilyMessages } from '../entry';

// Settings notes shared with the phone layout.
export const familyMessages: FamilyMessages = {
  'phone.weekView': ['Week', 'الأسبوع'],
  'phone.set.changeTheme': ['Change theme', 'تغيير السمة'],
  'phone.set.themeSheetDesc': ['Pick a theme. Your tasks look the same on every device.', 'اختر سمة. تبدو مهامك بالشكل نفسه على كل جهاز.'],
  'phone.set.textSizeDesc': ['Text follows the size set for your device.', 'يتبع حجم النص الحجم المضبوط على جهازك.'],
  'phone.set.notif.due': ['Remind me when tasks are due', 'ذكّرني بمواعيد استحقاق المهام'],
  'phone.set.notif.permOk': ['Notifications are allowed.', 'الإشعارات مسموح بها.'],
  'phone.set.notif.permDenied': ['Notifications are blocked. Allow them in your browser’s site settings.', 'الإشعارات محظورة. اسمح بها من إعدادات الموقع في متصفحك.'],
  'phone.set.notif.permOkDevice': ['Notifications are allowed on this device.', 'الإشعارات مسموح بها على هذا الجهاز.'],
  'phone.set.notif.permDeniedDevice': ['Notifications are blocked. Allow them in your device’s settings.', 'الإشعارات محظورة. اسمح بها من إعدادات جهازك.'],
  'phone.set.notif.testChannelOff': ['Reminders are turned off for Nivora in your device’s settings.', 'التذكيرات متوقفة لنيفورا في إعدادات جهازك.'],
  'phone.set.notif.testNotShown': ['The test notice didn’t show. Check your browser’s notification settings.', 'لم يظهر الإشعار التجريبي. تحقّق من إعدادات الإشعارات في متصفحك.'],
  'phone.set.notif.testNotShownDevice': ['The test notice didn’t show. Check your device’s notification settings.', 'لم يظهر الإشعار التجريبي. تحقّق من إعدادات الإشعارات في جهازك.'],
  'phone.set.focus.afterDesc': ['What happens when a focus session ends', 'ما يحدث عند انتهاء جلسة التركيز'],
  'phone.set.keys.note': ['Keyboard shortcuts work when a keyboard is connected.', 'تعمل اختصارات لوحة المفاتيح عند توصيل لوحة مفاتيح.'],
  'phone.set.desk.body': ['Sticky windows, the tray and the capture hotkey are in the desktop app.', 'النوافذ اللاصقة وشريط النظام واختصار الالتقاط متاحة في تطبيق سطح المكتب.'],
};
