// The sample workspace as one constant document: every date is a wall time
// relative to the dataset's own "today", shifted to the real today on seeding.

type Text = { readonly en: string; readonly ar: string };
const tx = (en: string, ar: string): Text => ({ en, ar });

const TODAY = '2026-09-30';
/** The wall time `days` after the dataset's today, at `time`. */
function at(days: number, time = '09:00'): string {
  const d = new Date(`${TODAY}T00:00:00Z`);
  d.setUTCDate(d.getUTCDate() + days);
  return `${d.toISOString().slice(0, 10)}T${time}`;
}
const CREATED = at(-10);

type TaskEntry = {
  readonly id: string;
  readonly title: Text;
  readonly desc?: Text;
  readonly lists: readonly string[];
  readonly parent?: string;
  readonly due?: string;
  readonly dueTime?: boolean;
  readonly start?: string;
  readonly imp: number;
  readonly urg: number;
  readonly status: 'todo' | 'wip' | 'done';
  readonly done?: string;
  readonly effort: number;
  readonly estimate: number;
  readonly tracked: number;
  readonly timer?: boolean;
  readonly repeat?: { readonly every: number; readonly unit: 'day' | 'week' | 'month' | 'year'; readonly days?: readonly number[] };
  readonly depends?: readonly string[];
  readonly missed?: number;
  readonly created: string;
  readonly tags: readonly string[];
};

type Open = Partial<TaskEntry> & Pick<TaskEntry, 'id' | 'title' | 'lists'>;
const task = (t: Open): TaskEntry => ({ imp: 0, urg: 0, status: 'todo', effort: 1, estimate: 0, tracked: 0, created: CREATED, tags: [], ...t });

export const demoDataset = {
  today: `${TODAY}T10:24`,
  people: {
    me: { name: tx('You', 'أنت'), initials: tx('Y', 'أ'), slot: 'blue', email: 'you@example.com', gender: null },
    lina: { name: tx('Lina Haddad', 'لينا حداد'), initials: tx('LH', 'ل ح'), slot: 'teal', email: 'lina@example.com', gender: 'f' },
    omar: { name: tx('Omar Saleh', 'عمر صالح'), initials: tx('OS', 'ع ص'), slot: 'orange', email: 'omar@example.com', gender: 'm' },
  },
  projects: [
    { id: 'p-work', name: tx('Work', 'العمل'), slot: 'blue' },
    { id: 'p-site', name: tx('Website relaunch', 'إطلاق الموقع الجديد'), slot: 'purple' },
    { id: 'p-home', name: tx('Home', 'المنزل'), slot: 'green' },
    { id: 'p-health', name: tx('Health', 'الصحة'), slot: 'pink' },
  ],
  lists: [
    { id: 'l-mine', name: tx('My tasks', 'مهامي'), slot: 'gray', projects: [] },
    { id: 'l-q4', name: tx('Q4 planning', 'خطة الربع الرابع'), slot: 'blue', projects: ['p-work'] },
    { id: 'l-clients', name: tx('Client work', 'أعمال العملاء'), slot: 'indigo', projects: ['p-work', 'p-site'] },
    { id: 'l-site', name: tx('Website', 'الموقع'), slot: 'purple', projects: ['p-site'] },
    { id: 'l-groceries', name: tx('Groceries', 'المشتريات'), slot: 'green', projects: ['p-home'] },
    { id: 'l-house', name: tx('House', 'البيت'), slot: 'teal', projects: ['p-home'] },
    { id: 'l-checkups', name: tx('Checkups', 'الفحوصات'), slot: 'pink', projects: ['p-health'] },
    { id: 'l-reading', name: tx('Reading list', 'قائمة القراءة'), slot: 'orange', projects: [] },
  ],
  tags: {
    report: tx('report', 'تقرير'),
    meeting: tx('meeting', 'اجتماع'),
    errand: tx('errand', 'مشوار'),
    design: tx('design', 'تصميم'),
    bills: tx('bills', 'فواتير'),
    client: tx('client', 'عميل'),
  },
  tasks: [
    task({
      id: 't-budget', title: tx('Prepare Q4 budget review', 'تحضير مراجعة ميزانية الربع الرابع'), lists: ['l-q4'],
      desc: tx(
        'Compare department forecasts with Q3 actuals and flag anything more than 10% off plan before Thursday’s review.',
        'قارن توقعات الأقسام بالأرقام الفعلية للربع الثالث، وأشر إلى كل ما يبتعد عن الخطة بأكثر من 10% قبل مراجعة الخميس.',
      ),
      due: at(0, '14:00'), dueTime: true, imp: 3, urg: 3, status: 'wip', effort: 3, estimate: 90, tracked: 35, timer: true, tags: ['report'],
    }),
    task({ id: 't-budget-1', title: tx('Collect department forecasts', 'جمع توقعات الأقسام'), lists: ['l-q4'], parent: 't-budget', status: 'done', done: at(-2) }),
    task({ id: 't-budget-2', title: tx('Reconcile Q3 actuals', 'مطابقة أرقام الربع الثالث'), lists: ['l-q4'], parent: 't-budget', status: 'done', done: at(-1) }),
    task({ id: 't-budget-3', title: tx('Draft the summary slides', 'إعداد شرائح الملخص'), lists: ['l-q4'], parent: 't-budget', due: at(0, '12:00'), dueTime: true }),
    task({ id: 't-report', title: tx('Send the Q3 report (v2) — final', 'إرسال تقرير الربع الثالث (الإصدار 2) — نهائي'), lists: ['l-q4', 'l-clients'], due: at(1), imp: 3, urg: 1, effort: 2, estimate: 45, tags: ['report', 'client'] }),
    task({ id: 't-venue', title: tx('Book a venue for the planning offsite', 'حجز مكان للقاء التخطيط الخارجي'), lists: ['l-q4'], due: at(5), imp: 2, urg: 1, effort: 2 }),
    task({ id: 't-sync', title: tx('Weekly team sync', 'اجتماع الفريق الأسبوعي'), lists: ['l-q4'], due: at(5, '10:00'), dueTime: true, repeat: { every: 1, unit: 'week', days: [1] }, tags: ['meeting'] }),
    task({ id: 't-licences', title: tx('Renew software licences', 'تجديد تراخيص البرامج'), lists: ['l-q4'], due: at(-2), imp: 1, urg: 3, tags: ['bills'] }),
    task({ id: 't-okr', title: tx('Quarterly OKR check-in', 'مراجعة الأهداف الفصلية'), lists: ['l-q4', 'l-clients'], due: at(12), start: at(7), imp: 3, urg: 1, effort: 3, estimate: 120 }),
    task({ id: 't-hiring', title: tx('Update the hiring plan', 'تحديث خطة التوظيف'), lists: ['l-q4'], effort: 2 }),
    task({ id: 't-drive', title: tx('Tidy up the shared drive', 'ترتيب المجلد المشترك'), lists: ['l-q4'], imp: 1, urg: 1 }),
    task({ id: 't-expenses', title: tx('Review expense claims', 'مراجعة طلبات المصروفات'), lists: ['l-q4'], due: at(-1), imp: 2, urg: 2, status: 'done', done: at(-1), tracked: 25 }),
    task({ id: 't-acme', title: tx('Acme onboarding call', 'مكالمة تهيئة عميل أكمي'), lists: ['l-clients'], due: at(1, '11:30'), dueTime: true, imp: 2, urg: 3, tags: ['client', 'meeting'] }),
    task({ id: 't-proposal', title: tx('Write the Nour Co. proposal', 'كتابة عرض شركة نور'), lists: ['l-clients'], due: at(8), start: at(2), imp: 3, urg: 2, effort: 5, estimate: 240, tracked: 60 }),
    task({ id: 't-invoice', title: tx('Invoice September retainer', 'فوترة اشتراك سبتمبر'), lists: ['l-clients'], due: at(-3), imp: 2, urg: 3, tags: ['bills'] }),
    task({ id: 't-home', title: tx('Final homepage design', 'التصميم النهائي للصفحة الرئيسية'), lists: ['l-site'], due: at(3), start: at(-6), imp: 3, urg: 2, status: 'wip', effort: 5, tags: ['design'] }),
    task({ id: 't-copy', title: tx('Arabic copy review', 'مراجعة النصوص العربية'), lists: ['l-site'], due: at(9), start: at(2), imp: 2, urg: 1, effort: 3, depends: ['t-home'] }),
    task({ id: 't-launch', title: tx('Launch checklist', 'قائمة التحقق قبل الإطلاق'), lists: ['l-site'], due: at(16), start: at(10), imp: 3, urg: 1, effort: 3, depends: ['t-copy'] }),
    task({ id: 't-seo', title: tx('Set up redirects and SEO', 'إعداد التحويلات وتحسين الظهور'), lists: ['l-site'], due: at(11), start: at(4), imp: 2, urg: 1, effort: 2 }),
    task({ id: 't-milk', title: tx('Milk, eggs and bread', 'حليب وبيض وخبز'), lists: ['l-groceries'], due: at(0), tags: ['errand'] }),
    task({ id: 't-coffee', title: tx('Coffee beans', 'حبوب القهوة'), lists: ['l-groceries'] }),
    task({ id: 't-dates', title: tx('Dates for guests', 'تمر للضيوف'), lists: ['l-groceries'], due: at(2) }),
    task({ id: 't-ac', title: tx('Service the air conditioner', 'صيانة المكيّف'), lists: ['l-house'], due: at(4), imp: 2, urg: 2, tags: ['errand'] }),
    task({ id: 't-rent', title: tx('Pay rent', 'دفع الإيجار'), lists: ['l-house'], due: at(1), imp: 3, urg: 3, repeat: { every: 1, unit: 'month' }, tags: ['bills'] }),
    task({ id: 't-plants', title: tx('Water the plants', 'سقي النباتات'), lists: ['l-house'], due: at(0, '18:00'), dueTime: true, repeat: { every: 3, unit: 'day' } }),
    task({ id: 't-dentist', title: tx('Dentist appointment', 'موعد طبيب الأسنان'), lists: ['l-checkups'], due: at(6) }),
    task({ id: 't-passport', title: tx('Renew passport', 'تجديد جواز السفر'), lists: ['l-mine'], due: at(14), imp: 3, urg: 1 }),
    task({ id: 't-call', title: tx('Call Mum', 'الاتصال بأمي'), lists: ['l-mine'], due: at(0, '20:00'), dueTime: true }),
    task({ id: 't-book', title: tx('Finish “Deep Work”', 'إنهاء كتاب «العمل العميق»'), lists: ['l-reading'], status: 'wip' }),
  ],
  smartLists: [
    { id: 'sl-week', name: tx('Due this week', 'مستحقة هذا الأسبوع'), rules: { due: ['overdue', 'today', 'week'] } },
    { id: 'sl-important', name: tx('High importance', 'أهمية عالية'), rules: { imp: [3] } },
  ],
  templates: [
    {
      id: 'tp-client', name: tx('New client onboarding', 'تهيئة عميل جديد'),
      steps: [
        tx('Send the welcome email', 'إرسال رسالة الترحيب'), tx('Schedule the kickoff call', 'تحديد موعد مكالمة البدء'),
        tx('Collect access and files', 'جمع الصلاحيات والملفات'), tx('Set up the shared list', 'إعداد القائمة المشتركة'),
        tx('Agree on the first milestone', 'الاتفاق على أول مرحلة'),
      ],
    },
    {
      id: 'tp-trip', name: tx('Business trip', 'رحلة عمل'),
      steps: [
        tx('Book flights', 'حجز الطيران'), tx('Book the hotel', 'حجز الفندق'), tx('Request travel approval', 'طلب موافقة السفر'),
        tx('Prepare the meeting notes', 'تحضير ملاحظات الاجتماعات'), tx('Arrange local transport', 'ترتيب المواصلات المحلية'),
        tx('Pack the laptop and chargers', 'تجهيز الحاسوب والشواحن'), tx('Submit the expense claim', 'تقديم طلب المصروفات'),
      ],
    },
    {
      id: 'tp-report', name: tx('Monthly report', 'التقرير الشهري'),
      steps: [tx('Collect the figures', 'جمع الأرقام'), tx('Draft the report', 'كتابة مسودة التقرير'), tx('Review it with the team', 'مراجعته مع الفريق'), tx('Send the final version', 'إرسال النسخة النهائية')],
    },
  ],
  activity: [
    { id: 'a-timer', at: at(0, '10:02'), who: 'me', type: 'timerStart', task: 't-budget' },
    { id: 'a-status', at: at(-1, '16:10'), who: 'lina', type: 'status', task: 't-home', from: 'todo', to: 'wip' },
  ],
  comments: {
    't-budget': [
      { who: 'lina', at: at(-1, '15:12'), text: tx('Forecasts from sales are in the shared drive.', 'توقعات المبيعات في المجلد المشترك.') },
      { who: 'me', at: at(-1, '15:40'), text: tx('On it — slides will be ready tomorrow.', 'أعمل عليها — الشرائح جاهزة غدًا.') },
    ],
  },
  files: { 't-budget': [{ name: 'q4-forecasts.xlsx', size: 48213, kind: 'sheet' }] },
} as const;

export type DemoTask = TaskEntry;
export type DemoText = Text;
