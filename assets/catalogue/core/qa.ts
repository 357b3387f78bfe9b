// Quick add, its help panel and the quick-capture window.
import type { FamilyMessages } from '../entry';

export const familyMessages: FamilyMessages = {
  'qa.placeholder': ['Add a task… try “tomorrow !! #work”', 'أضف مهمة… جرّب «غدًا !! #عمل»'],
  'qa.understood': ['Understood:', 'فُهم:'],
  'qa.keepLiteral': ['Keep “{text}” as typed', 'إبقاء «{text}» كما كُتب'],
  'qa.keepAll': ['Keep everything as typed', 'إبقاء كل شيء كما كُتب'],
  'qa.addTo': ['Add to list', 'الإضافة إلى قائمة'],
  'qa.help': ['Quick add syntax', 'صيغة الإضافة السريعة'],
  'qa.srHint': [
    'Type a title. Words like tomorrow, ! for importance, ^ for urgency and # for tags fill in the task.',
    'اكتب عنوانًا. كلمات مثل «غدًا» و! للأهمية و^ للإلحاح و# للوسوم تملأ حقول المهمة.',
  ],
  'qa.due': ['Due {date}', 'تستحق {date}'],
  'qa.addFailed': ['Couldn’t add the task. Try again.', 'تعذّرت إضافة المهمة. حاول مرة أخرى.'],
  'qa.noLists': ['Create a list first', 'أنشئ قائمة أولًا'],
  'qa.info.repeatedImportance': ['Importance was typed more than once; the last one counts.', 'كُتبت الأهمية أكثر من مرة؛ تُعتمد الأخيرة.'],
  'qa.info.repeatedUrgency': ['Urgency was typed more than once; the last one counts.', 'كُتب الإلحاح أكثر من مرة؛ يُعتمد الأخير.'],
  'qah.intro': ['Type naturally. These words fill in the task for you:', 'اكتب بطريقتك. هذه الكلمات تملأ المهمة عنك:'],
  'qah.dates': ['Due date', 'تاريخ الاستحقاق'],
  'qah.imp': ['Importance', 'الأهمية'],
  'qah.urg': ['Urgency', 'الإلحاح'],
  'qah.tags': ['Tags', 'الوسوم'],
  'qah.literal': ['Keep words as typed', 'إبقاء الكلمات كما كُتبت'],
  'qah.preview': ['Check the preview before you press Enter. Remove a chip to keep its words as text.', 'راجع المعاينة قبل الضغط على Enter. أزل أي شريحة لتبقى كلماتها نصًا.'],
  'qah.datesEx': ['today, tomorrow, fri, next week, in 3 days, jun 5', 'اليوم، غدًا، الجمعة، الأسبوع القادم، بعد 3 أيام، 5 يونيو'],
  'qah.impEx': ['! !! !!! or !low !med !high', '! !! !!! أو !low !med !high'],
  'qah.urgEx': ['^ ^^ ^^^ or ^low ^med ^high', '^ ^^ ^^^ أو ^low ^med ^high'],
  'qah.tagsEx': ['#work #home', '#عمل #منزل'],
  'qah.literalEx': ['"Friday report"', '«تقرير الجمعة»'],
  'qc.hint': ['Works from anywhere: press {key} even when Nivora is in the background.', 'يعمل من أي مكان: اضغط {key} حتى عندما يكون نيفورا في الخلفية.'],
  'qc.stayOnTop': [
    'This window stays on top until the task is added or you press {key}.',
    'تبقى هذه النافذة في المقدمة حتى تُضاف المهمة أو تضغط {key}.',
  ],
};
