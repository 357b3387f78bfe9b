// `repos`: the facade over one open store, one member per record family.
import type { SqlExecutor } from '../executor';
import type { SqlDialect } from '../rows/dialect';
import { createInvalidRowLog } from '../rows/row-reader';
import type { ApplyResult } from '../write/apply';
import type { ApplyContext } from '../write/composer';
import type { WriteOp } from '../write/ops';
import { createRepoContext, type RepositoryOptions } from './context';
import { createListsRepo, createProjectsRepo } from './lists-repo';
import {
  createAttachmentsRepo, createCommentsRepo, createDependenciesRepo, createTagsRepo, createTimeEntriesRepo,
} from './records-repo';
import { createActivityRepo, createDeviceRepos, createSmartListsRepo, createTemplatesRepo, createVersionsRepo } from './side-repos';
import { createStoreRepo, type SamplePlanner } from './store-repo';
import { createTasksRepo } from './tasks-repo';

export interface CreateRepositoriesOptions extends RepositoryOptions {
  /** The onboarding rules that plan sample-data removal, when this build has them. */
  samplePlanner?: SamplePlanner;
  /** Task rows a whole-store read asks for in one call (tests make it small). */
  taskPageRows?: number;
}

export function createRepositories(executor: SqlExecutor, dialect: SqlDialect, options: CreateRepositoriesOptions) {
  const ctx = createRepoContext(executor, dialect, options, createInvalidRowLog());
  return {
    lists: createListsRepo(ctx),
    projects: createProjectsRepo(ctx),
    tasks: createTasksRepo(ctx, options.taskPageRows),
    tags: createTagsRepo(ctx),
    comments: createCommentsRepo(ctx),
    attachments: createAttachmentsRepo(ctx),
    timeEntries: createTimeEntriesRepo(ctx),
    dependencies: createDependenciesRepo(ctx),
    templates: createTemplatesRepo(ctx),
    smartLists: createSmartListsRepo(ctx),
    activity: createActivityRepo(ctx),
    versions: createVersionsRepo(ctx),
    ...createDeviceRepos(ctx),
    ...createStoreRepo(ctx, options.samplePlanner),
    async apply(ops: readonly WriteOp[], context: ApplyContext): Promise<ApplyResult> {
      return (await ctx.apply(ops, context)).result;
    },
  };
}

export type Repositories = ReturnType<typeof createRepositories>;
